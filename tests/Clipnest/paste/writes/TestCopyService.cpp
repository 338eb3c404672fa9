// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/paste/CopyService.h"
#include "Clipnest/paste/DragPasteboardItem.h"
#include "Clipnest/paste/PasteboardWritingItem.h"
#include "Platform/pasteboard/MemoryPasteboard.h"
#include "support/TestDataFolder.h"

#include <QBuffer>
#include <QImageReader>
#include <QTest>

#include <thread>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using Clipnest::ClipboardItem;
using Clipnest::CopyService;
using Clipnest::CopySources;
using Clipnest::DragPasteboardItem;
using Clipnest::ItemContent;
using Clipnest::ItemType;
using Clipnest::PasteboardWritingItem;
using Clipnest::PasteStack;
using Platform::PasteboardItem;
using Platform::PasteboardType;

using Bytes = std::optional<QByteArray>;
using Meta = QHash<QString, QByteArray>;

namespace
{

// The transform handed to the code under test. Upper case makes it visible in a result whether a
// string went through it: "text" comes out as "TEXT", while a path that skips the transform still
// shows "text".
QString upper(const QString& text)
{
    return text.toUpper();
}

// Encodes a 4 by 3 red image in memory, the size the image clips below declare. The buffer writes
// straight into `bytes`, so nothing touches the disk.
QByteArray png()
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Names the format found in the bytes themselves. The reader is given no format hint, so the
// answer shows what was really encoded and not which type was asked for. The parameter is a copy
// because QBuffer needs a mutable array.
QByteArray formatOf(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).format();
}

// Builds a record with a fresh id and no store behind it. Every such record carries the same
// source application, which is why the expected source entries all read "org.example.editor".
// Image clips pass an empty string in place of the default "text".
ClipboardItem clip(ItemType type, ItemContent content, QStringList pbTypes, QString string = u"text"_s)
{
    ClipboardItem item;
    item.id = QUuid::createUuid();
    item.itemType = type;
    item.itemContent = std::move(content);
    item.pbTypes = std::move(pbTypes);
    item.string = std::move(string);
    item.appBundleId = u"org.example.editor"_s;
    return item;
}

// The path serves as both the file URL and the record's string, so a plain copy of
// "/reachable/a.txt" is expected to write "/REACHABLE/A.TXT".
ClipboardItem fileClip(const QString& path)
{
    return clip(ItemType::file,
                ItemContent::File{QUrl::fromLocalFile(path), ItemContent::FileType::other, std::nullopt},
                {u"public.file-url"_s}, path);
}

/// Sources over fixed data: every clip's kept bytes are `meta`, and only files under /reachable can be reached.
CopySources sources(Meta meta = {}, Bytes image = std::nullopt)
{
    CopySources result;
    // The lambdas hold copies of their data, because they are called after this function has
    // returned.
    result.meta = [meta](const ClipboardItem&) { return meta; };
    result.imageData = [image](const ItemContent::Image&) { return image; };
    // A file URL is given for every image, even when `image` is empty. It is derived from the
    // content's id, so a test can rebuild the expected path from the clip.
    result.imageFileUrl = [](const ItemContent::Image& content) {
        return std::optional(QUrl::fromLocalFile(u"/images/"_s + content.id.toString(QUuid::WithoutBraces)));
    };
    result.accessFiles = [](const QList<QUrl>& urls) {
        QList<QUrl> reachable;
        for (const QUrl& url : urls)
            if (url.path().startsWith(u"/reachable/"_s))
                reachable.append(url);
        return reachable;
    };
    return result;
}

// Keeps order and repeats, which the map built by contents() would lose. The drag test depends on
// both.
QStringList identifiers(const PasteboardItem& item)
{
    QStringList list;
    for (const PasteboardType& type : item.types())
        list.append(type.identifier());
    return list;
}

/// Each item of the pasteboard as its types and the text of each.
QList<QMap<QString, QString>> contents(Platform::MemoryPasteboard& pasteboard)
{
    QList<QMap<QString, QString>> result;
    for (const PasteboardItem& item : pasteboard.items()) {
        QMap<QString, QString> entries;
        for (const PasteboardType& type : item.types())
            entries.insert(type.identifier(), QString::fromUtf8(item.data(type).value_or("<none>")));
        result.append(entries);
    }
    return result;
}

// Taken from the type itself rather than spelled out, so the expected tables follow the identifier
// the services use. The value expected under it is "1".
const QString marker = Platform::PasteboardType::fromClipnest().identifier();
const QString plain = u"public.utf8-plain-text"_s;

} // namespace

// Tests the copy side without a display, at three levels: PasteboardWritingItem asked directly for
// types and bytes, CopyService writing to an in-memory pasteboard, and DragPasteboardItem. Each
// slot ending in _data fills the rows for the slot of the same name. CopyService reports through a
// Done callback, so its tests wait in the event loop before they look at the pasteboard.
class TestCopyService : public QObject
{
    Q_OBJECT

private slots:
    void writerAnswersEachType_data();
    void writerAnswersEachType();
    void richTextAnswersItsOwnFormat_data();
    void richTextAnswersItsOwnFormat();
    void imagesAreServedInTheirTypesFormat();
    void writesEndWithTheOwnMarker_data();
    void writesEndWithTheOwnMarker();
    void overlappingWritesApplyWholeInOrder();
    void dragItemPromisesAndAnswers();
    void recordsWithATextsStartWriteTheWholeText();

private:
    TestDataFolder m_folder;
};

// Each row gives the types recorded on the clip, the bytes kept for it, the types the writer
// should offer, and one type to ask for with its answer. The type asked for need not be among the
// offered ones.
void TestCopyService::writerAnswersEachType_data()
{
    QTest::addColumn<QStringList>("pbTypes");
    QTest::addColumn<Meta>("meta");
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<QString>("asked");
    // An optional keeps "no answer" apart from an answer of zero bytes.
    QTest::addColumn<Bytes>("answer");
    const QStringList textAndHtml{plain, u"public.html"_s};
    // The recorded list plain, custom, plain shrinks to plain, custom: the first occurrence
    // decides the position.
    QTest::newRow("repeats offered once, in order")
        << QStringList{plain, u"com.example.custom"_s, plain} << Meta{{u"com.example.custom"_s, "x"}}
        << QStringList{plain, u"com.example.custom"_s} << plain << Bytes("TEXT");
    // Two ways to lack bytes: HTML has no kept entry at all, the custom type has one that is
    // empty. Both are left out, and asking for HTML gives no value.
    QTest::newRow("a type without bytes is not offered")
        << QStringList{plain, u"public.html"_s, u"com.example.empty"_s} << Meta{{u"com.example.empty"_s, ""}}
        << QStringList{plain} << u"public.html"_s << Bytes();
    QTest::newRow("html without rich text from the kept bytes")
        << textAndHtml << Meta{{u"public.html"_s, "<b>text</b>"}} << textAndHtml << u"public.html"_s
        << Bytes("<b>text</b>");
    // Kept bytes "raw" exist under the plain type, yet the answer is "TEXT", made from the
    // record's string. HTML drops out because nothing is kept for it.
    QTest::newRow("plain text transformed, never the kept bytes")
        << textAndHtml << Meta{{plain, "raw"}} << QStringList{plain} << plain << Bytes("TEXT");
    QTest::newRow("public.plain-text by its exact name")
        << QStringList{u"public.plain-text"_s} << Meta{} << QStringList{u"public.plain-text"_s}
        << u"public.plain-text"_s << Bytes("TEXT");
    // The explicit length of 4 is needed because the data contains zero bytes; read as a C string
    // it would end after the "t". The bytes come back as kept, without the transform.
    QTest::newRow("utf-16 text from the kept bytes")
        << QStringList{u"public.utf16-external-plain-text"_s}
        << Meta{{u"public.utf16-external-plain-text"_s, QByteArray("t\0e\0", 4)}}
        << QStringList{u"public.utf16-external-plain-text"_s} << u"public.utf16-external-plain-text"_s
        << Bytes(QByteArray("t\0e\0", 4));
    QTest::newRow("utf-16 text with nothing kept") << QStringList{u"public.utf16-external-plain-text"_s} << Meta{}
                                                   << QStringList{} << u"public.utf16-external-plain-text"_s << Bytes();
    QTest::newRow("an unknown type still finds its kept bytes")
        << QStringList{u"com.example.custom"_s} << Meta{{u"com.example.custom"_s, "x"}}
        << QStringList{u"com.example.custom"_s} << u"com.example.custom"_s << Bytes("x");
}

// Asks one writer in three ways. What value() answers and what the built pasteboard item holds
// must agree, also when there is nothing to answer.
void TestCopyService::writerAnswersEachType()
{
    QFETCH(QStringList, pbTypes);
    QFETCH(Meta, meta);
    QFETCH(QStringList, offered);
    QFETCH(QString, asked);
    QFETCH(Bytes, answer);
    const ClipboardItem item = clip(ItemType::text, ItemContent::Text{u"text"_s}, pbTypes);
    // PreData::make does the gathering from the sources and the transform; the writer is then
    // built from the record and that result.
    const PasteboardWritingItem writer(item, PasteboardWritingItem::PreData::make(item, sources(meta), upper));
    QCOMPARE(writer.writableTypes(), offered);
    QCOMPARE(writer.value(asked), answer);
    QCOMPARE(writer.pasteboardItem().data(PasteboardType(asked)), answer);
}

// The RichText content carries no format, so the writer has to tell RTF from HTML by the bytes.
// Each row therefore states the answer to both questions, and an empty optional means the flavour
// must not be offered.
void TestCopyService::richTextAnswersItsOwnFormat_data()
{
    QTest::addColumn<QByteArray>("richText");
    QTest::addColumn<QStringList>("pbTypes");
    QTest::addColumn<Meta>("meta");
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<Bytes>("rtf");
    QTest::addColumn<Bytes>("html");
    const QByteArray rtf = "{\\rtf1\\ansi {\\b Bold}}";
    const QByteArray html = "<b>Bold</b>";
    const QString rtfType = u"public.rtf"_s;
    const QString htmlType = u"public.html"_s;
    // The RTF comes from the rich text source and the HTML from the kept bytes, so both recorded
    // types can be answered.
    QTest::newRow("both flavours: the RTF and the HTML kept beside it")
        << rtf << QStringList{plain, rtfType, htmlType} << Meta{{htmlType, html}}
        << QStringList{plain, rtfType, htmlType} << Bytes(rtf) << Bytes(html);
    QTest::newRow("an older RTF clip offers no HTML") << rtf << QStringList{plain, rtfType, htmlType} << Meta{}
                                                      << QStringList{plain, rtfType} << Bytes(rtf) << Bytes();
    // Here the rich text itself is the HTML. It is served with nothing kept, and the recorded RTF
    // type is dropped.
    QTest::newRow("an HTML clip offers no RTF") << html << QStringList{plain, htmlType, rtfType} << Meta{}
                                                << QStringList{plain, htmlType} << Bytes() << Bytes(html);
    // Leading white space must not hide the RTF signature, and it stays in the answer: the bytes
    // come back with "\r\n " still in front.
    QTest::newRow("RTF after blank lines is still RTF") << "\r\n " + rtf << QStringList{rtfType, htmlType} << Meta{}
                                                        << QStringList{rtfType} << Bytes("\r\n " + rtf) << Bytes();
}

void TestCopyService::richTextAnswersItsOwnFormat()
{
    QFETCH(QByteArray, richText);
    QFETCH(QStringList, pbTypes);
    QFETCH(Meta, meta);
    QFETCH(QStringList, offered);
    QFETCH(Bytes, rtf);
    QFETCH(Bytes, html);
    const ClipboardItem item = clip(ItemType::richText, ItemContent::RichText{u"Bold"_s}, pbTypes);
    CopySources withRichText = sources(meta);
    // The same bytes are returned whatever type is asked for later, which leaves telling the
    // format to the writer. sources() sets no rich text of its own.
    withRichText.richText = [richText](const ClipboardItem&) { return std::optional(richText); };
    const PasteboardWritingItem writer(item, PasteboardWritingItem::PreData::make(item, withRichText, upper));
    QCOMPARE(writer.writableTypes(), offered);
    QCOMPARE(writer.value(u"public.rtf"_s), rtf);
    QCOMPARE(writer.value(u"public.html"_s), html);
}

void TestCopyService::imagesAreServedInTheirTypesFormat()
{
    const QByteArray stored = png();
    // The last type is one with no encoder behind it, so the list covers a stored format, two that
    // need converting and one that cannot be served.
    const ClipboardItem item =
        clip(ItemType::image, ItemContent::Image{QUuid::createUuid(), {4, 3}, {}},
             {u"public.png"_s, u"public.jpeg"_s, u"com.microsoft.bmp"_s, u"image/x-unheard-of"_s}, QString());
    const PasteboardWritingItem writer(item, PasteboardWritingItem::PreData::make(item, sources({}, stored), upper));
    // A type no encoder here can write is not offered rather than answered with another format's bytes.
    QCOMPARE(writer.writableTypes(), (QStringList{u"public.png"_s, u"public.jpeg"_s, u"com.microsoft.bmp"_s}));
    // The stored format is compared byte for byte. For the two converted ones below the exact
    // bytes depend on the encoder, so their detected format is checked instead.
    QCOMPARE(writer.value(u"public.png"_s), Bytes(stored));
    QCOMPARE(formatOf(writer.value(u"public.jpeg"_s).value()), "jpeg");
    QCOMPARE(formatOf(writer.value(u"com.microsoft.bmp"_s).value()), "bmp");

    // sources() without an image answers with an empty optional, so the recorded PNG type has
    // nothing behind it and the list of types must be empty.
    const ClipboardItem unstored = clip(ItemType::image, ItemContent::Image{}, {u"public.png"_s}, QString());
    QCOMPARE(PasteboardWritingItem(unstored, PasteboardWritingItem::PreData::make(unstored, sources(), upper))
                 .writableTypes(),
             QStringList{});
}

using Contents = QList<QMap<QString, QString>>;
using Write = std::function<void(CopyService&, CopyService::Done)>;
// Test columns travel through Qt's meta-type system. The macro has to stand at global scope, after
// the alias it names.
Q_DECLARE_METATYPE(Write)

void TestCopyService::writesEndWithTheOwnMarker_data()
{
    // A row holds the call to make as a function, so one test body can run every kind of write
    // against a fresh service. The expected value lists the pasteboard's items in order, each with
    // its types.
    QTest::addColumn<Write>("write");
    QTest::addColumn<Contents>("expected");
    // The rows run after this function has returned, so the lambdas below capture these clips by
    // value.
    const ClipboardItem first = fileClip(u"/reachable/a.txt"_s);
    const ClipboardItem second = fileClip(u"/reachable/b.txt"_s);
    const ClipboardItem gone = fileClip(u"/gone/c.txt"_s);
    const QString fileUrl = u"public.file-url"_s;
    // Two clips make four items: clip, file, clip, file. The marker belongs to the very first item
    // alone. The second clip's own item is empty, since no bytes are kept for its type.
    QTest::newRow("two file clips, each followed by its file") << Write([=](CopyService& s, CopyService::Done d) {
        s.copy({first, second}, d);
    })
                                                               << Contents{{{marker, u"1"_s}},
                                                                           {{fileUrl, u"file:///reachable/a.txt"_s}},
                                                                           {},
                                                                           {{fileUrl, u"file:///reachable/b.txt"_s}}};
    // /gone/c.txt is filtered out by accessFiles, so no file item follows. The clip's item is
    // still written and carries the marker.
    QTest::newRow("a file that cannot be reached writes only its clip")
        << Write([=](CopyService& s, CopyService::Done d) { s.copy({gone}, d); }) << Contents{{{marker, u"1"_s}}};
    QTest::newRow("empty copy leaves the marker alone")
        << Write([](CopyService& s, CopyService::Done d) { s.copy({}, d); }) << Contents{{{marker, u"1"_s}}};
    // A plain copy does not depend on the files being reachable: the clip under /gone writes its
    // text like the others. Source and marker stand on the first item.
    QTest::newRow("plain copy: one string per clip, the first clip's source")
        << Write([=](CopyService& s, CopyService::Done d) {
               s.copyRaw({first, second, gone}, d);
           })
        << Contents{{{plain, u"/REACHABLE/A.TXT"_s},
                     {u"org.nspasteboard.source"_s, u"org.example.editor"_s},
                     {marker, u"1"_s}},
                    {{plain, u"/REACHABLE/B.TXT"_s}},
                    {{plain, u"/GONE/C.TXT"_s}}};
    QTest::newRow("empty plain copy writes no source")
        << Write([](CopyService& s, CopyService::Done d) { s.copyRaw({}, d); }) << Contents{{{marker, u"1"_s}}};
    // The texts "a", nothing and "b" are joined to "a\n\nb" and then become "A\n\nB". An item
    // without text keeps its place as an empty line.
    QTest::newRow("stack texts joined by line feeds, transformed once") << Write([](CopyService& s,
                                                                                    CopyService::Done d) {
        s.copyStack({PasteStack::Item::make(u"a"_s), PasteStack::Item::make({}), PasteStack::Item::make(u"b"_s)}, d);
    }) << Contents{{{plain, u"A\n\nB"_s}, {marker, u"1"_s}}};
    // Unlike an empty copy, an empty stack still writes a plain string, of length zero, beside the
    // marker.
    QTest::newRow("empty stack") << Write([](CopyService& s, CopyService::Done d) { s.copyStack({}, d); })
                                 << Contents{{{plain, QString()}, {marker, u"1"_s}}};
    // The transform would have given "AS IS". No source is expected either, as a bare string comes
    // from no clip.
    QTest::newRow("one string, untransformed")
        << Write([](CopyService& s, CopyService::Done d) { s.copyText(u"as is"_s, d); })
        << Contents{{{plain, u"as is"_s}, {marker, u"1"_s}}};
}

void TestCopyService::writesEndWithTheOwnMarker()
{
    QFETCH(Write, write);
    QFETCH(Contents, expected);
    // Declared before the service, which works on it, and therefore destroyed after it.
    Platform::MemoryPasteboard pasteboard;
    CopyService service(pasteboard, upper, sources());
    bool done = false;
    write(service, [&] { done = true; });
    // Runs the event loop until the callback has come. The pasteboard is compared after that, when
    // the write is complete.
    QTRY_VERIFY(done);
    QCOMPARE(contents(pasteboard), expected);
}

// The first write is slowed down while it gathers, and the second is asked for without waiting.
// Each callback takes a snapshot of the pasteboard, so the test sees the state right after each
// write as well as the final one.
void TestCopyService::overlappingWritesApplyWholeInOrder()
{
    Platform::MemoryPasteboard pasteboard;
    CopySources slow = sources({{u"public.html"_s, "<i>first</i>"}});
    // The capture copies the old function before the assignment replaces it. Calling slow.meta
    // from inside the lambda would call the lambda itself.
    slow.meta = [meta = slow.meta](const ClipboardItem& item) {
        // Still gathering when the second write is asked for.
        std::this_thread::sleep_for(200ms);
        return meta(item);
    };
    CopyService service(pasteboard, upper, slow);
    const ClipboardItem first = clip(ItemType::richText, ItemContent::RichText{}, {plain, u"public.html"_s});
    QList<Contents> seen;
    service.copy({first}, [&] { seen.append(contents(pasteboard)); });
    service.copyText(u"second"_s, [&] { seen.append(contents(pasteboard)); });
    QTRY_COMPARE(seen.size(), 2);
    // The first snapshot must hold the whole first write and nothing of the second, although
    // "second" needed no slow gathering and could have overtaken it.
    QCOMPARE(seen.at(0), (Contents{{{plain, u"TEXT"_s}, {u"public.html"_s, u"<i>first</i>"_s}, {marker, u"1"_s}}}));
    QCOMPARE(seen.at(1), (Contents{{{plain, u"second"_s}, {marker, u"1"_s}}}));
    QCOMPARE(contents(pasteboard), seen.at(1));
    // Two writes make exactly two changes, so neither is applied in pieces or repeated.
    QCOMPARE(pasteboard.changeCount(), 2);
}

void TestCopyService::dragItemPromisesAndAnswers()
{
    const QByteArray stored = png();
    const ClipboardItem image =
        clip(ItemType::image, ItemContent::Image{QUuid::createUuid(), {4, 3}, {}}, {u"public.png"_s}, QString());
    const DragPasteboardItem imageDrag = DragPasteboardItem::gather(image, sources({}, stored), upper);
    // The record names PNG alone; the file URL is promised in addition, for targets that take
    // files.
    QCOMPARE(imageDrag.promisedTypes(), (QStringList{u"public.png"_s, u"public.file-url"_s}));
    QCOMPARE(imageDrag.provideData(u"public.png"_s), Bytes(stored));
    // Rebuilds the path that sources() derives from the image's id, written without braces.
    QCOMPARE(
        imageDrag.provideData(u"public.file-url"_s),
        Bytes(u"file:///images/%1"_s.arg(image.itemContent.as<ItemContent::Image>()->id.toString(QUuid::WithoutBraces))
                  .toUtf8()));

    // The plain type is listed twice on purpose, to show below that a drag keeps the repeat.
    ClipboardItem text =
        clip(ItemType::text, ItemContent::Text{u"text"_s}, {plain, u"public.plain-text"_s, u"public.html"_s, plain});
    const PasteboardItem textItem =
        DragPasteboardItem::gather(text, sources({{u"public.html"_s, "<p>text</p>"}}), upper).makePasteboardItem();
    // Unlike writableTypes(), the drag item leaves the recorded types as they are, repeat
    // included, and then appends the marker, the source and the to-do type.
    QCOMPARE(identifiers(textItem), (QStringList{plain, u"public.plain-text"_s, u"public.html"_s, plain, marker,
                                                 u"org.nspasteboard.source"_s, u"public.to-do-item"_s}));
    // Within one item the two plain types differ: the string type gives the untransformed "text",
    // public.plain-text the transformed "TEXT".
    QCOMPARE(textItem.data(PasteboardType::string()), Bytes("text"));
    QCOMPARE(textItem.data(PasteboardType(u"public.plain-text"_s)), Bytes("TEXT"));
    QCOMPARE(textItem.data(PasteboardType(u"public.html"_s)), Bytes("<p>text</p>"));
    QCOMPARE(textItem.data(PasteboardType(marker)), Bytes("1"));
    QCOMPARE(textItem.data(PasteboardType::source()), Bytes("org.example.editor"));
    const Bytes uuid = textItem.data(PasteboardType(u"public.to-do-item"_s));
    // 32 hexadecimal digits and 4 hyphens make 36 characters, so the id is written without braces.
    // Parsing accepts either case, which is why upper case is checked separately below.
    QCOMPARE(uuid->size(), 36);
    QCOMPARE(QUuid::fromString(QString::fromUtf8(*uuid)), text.id);
    QCOMPARE(*uuid, uuid->toUpper());

    // Decides between the two origins of a file URL: a reachable file's own URL wins over the kept
    // bytes, and the kept bytes are the fallback when the file cannot be reached.
    const Meta keptUrl{{u"public.file-url"_s, "file:///kept"}};
    QCOMPARE(DragPasteboardItem::gather(fileClip(u"/reachable/a"_s), sources(keptUrl), upper)
                 .provideData(u"public.file-url"_s),
             Bytes("file:///reachable/a"));
    QCOMPARE(
        DragPasteboardItem::gather(fileClip(u"/gone/a"_s), sources(keptUrl), upper).provideData(u"public.file-url"_s),
        Bytes("file:///kept"));
}

// Follows one shortened record through copy, plain copy and drag, and counts how often the full
// text is fetched.
void TestCopyService::recordsWithATextsStartWriteTheWholeText()
{
    // A list's record of a long text carries its start only; every write reads the stored whole.
    ClipboardItem start = clip(ItemType::text, ItemContent::Text{u"the start"_s}, {plain}, u"the start"_s);
    // This flag, not the length of the string, tells the services that the text has to be fetched.
    start.hasWholeString = false;
    CopySources stored = sources();
    int reads = 0;
    // The result is built from the record's string, so "the start" becomes "the start and the
    // rest", and the counter shows each fetch.
    stored.wholeText = [&reads](const ClipboardItem& item) -> QString {
        ++reads;
        return item.string + u" and the rest"_s;
    };
    Platform::MemoryPasteboard pasteboard;
    CopyService service(pasteboard, upper, stored);
    bool done = false;
    service.copy({start}, [&] { done = true; });
    QTRY_VERIFY(done);
    QCOMPARE(contents(pasteboard), (Contents{{{plain, u"THE START AND THE REST"_s}, {marker, u"1"_s}}}));
    // Reset before the next write, or the wait below would pass at once on the earlier result.
    done = false;
    service.copyRaw({start}, [&] { done = true; });
    QTRY_VERIFY(done);
    QCOMPARE(contents(pasteboard).front().value(plain), u"THE START AND THE REST"_s);
    // A drag's plain string is the untransformed whole text, answered once it has been read.
    const PasteboardItem drag = service.dragPasteboardItem(start);
    QCOMPARE(drag.data(PasteboardType::string()), Bytes("the start and the rest"));
    // One read each for the copy, the plain copy and the drag.
    QCOMPARE(reads, 3);

    // A whole record is never read again.
    ClipboardItem whole = start;
    // The string is still "the start". Getting "THE START" with the counter left at 3 shows that
    // the flag alone prevents the read.
    whole.hasWholeString = true;
    done = false;
    service.copyRaw({whole}, [&] { done = true; });
    QTRY_VERIFY(done);
    QCOMPARE(contents(pasteboard).front().value(plain), u"THE START"_s);
    QCOMPARE(reads, 3);
}

// A core application is enough here: it provides the event loop for the callbacks, and QImage
// needs no display.
QTEST_GUILESS_MAIN(TestCopyService)
#include "TestCopyService.moc"
