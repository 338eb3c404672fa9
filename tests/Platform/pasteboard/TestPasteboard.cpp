// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/pasteboard/MemoryPasteboard.h"
#include "Platform/pasteboard/UniformType.h"
#include "Platform/pasteboard/X11TargetTable.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QTest>

#include <future>

using namespace Qt::Literals::StringLiterals;
using Platform::MemoryPasteboard;
using Platform::PasteboardItem;
using Platform::PasteboardType;
namespace TargetTable = Platform::X11TargetTable;

using Names = QList<QByteArray>;

// Checks the parts of the pasteboard that work without an X server: the table between X11 targets
// and pasteboard types, the strict reading of text and file URLs, type conformance, and images.
// The table is tested in both directions, from an owner's offer to types and from a type to the
// targets it is offered under. Image tests put encoded bytes into items and read them back through
// a MemoryPasteboard or straight through EncodedImage.
class TestPasteboard : public QObject
{
    Q_OBJECT

private slots:
    void mapsOfferedTargetsToTypes_data();
    void mapsOfferedTargetsToTypes();
    void typesMapBackToTheirTargets();
    void keepsOnlyFileUrisOfAList();
    void readsTextAndFileUrlsStrictly_data();
    void readsTextAndFileUrlsStrictly();
    void markerTypesAreMadeOnceForAllThreads();
    void ranksMimeImagesAsImages();
    void readsImagesOfEveryItem();
    void encodedImagesAreJudgedByTheirHeader();
};

void TestPasteboard::mapsOfferedTargetsToTypes_data()
{
    QTest::addColumn<Names>("offered");
    QTest::addColumn<QStringList>("types");
    QTest::addColumn<Names>("readFrom");

    // Ten targets shrink to one type. Four belong to the selection protocol and are no content;
    // the other six are spellings of the same text, and UTF8_STRING is chosen although it stands
    // ninth in the offer.
    QTest::newRow("a browser's text: one type, read from UTF8_STRING")
        << Names{"TIMESTAMP",   "TARGETS",     "MULTIPLE",      "text/plain",
                 "STRING",      "TEXT",        "COMPOUND_TEXT", "text/plain;charset=utf-8",
                 "UTF8_STRING", "SAVE_TARGETS"}
        << QStringList{u"public.utf8-plain-text"_s} << Names{"UTF8_STRING"};
    // The match ignores case, but the target to read from keeps the owner's spelling, because X
    // atom names are case-sensitive and the owner knows only its own.
    QTest::newRow("the charset of text/plain in any letter case")
        << Names{"text/plain;charset=UTF-8"} << QStringList{u"public.utf8-plain-text"_s}
        << Names{"text/plain;charset=UTF-8"};
    QTest::newRow("legacy text alone is read from STRING as Latin-1")
        << Names{"TARGETS", "STRING"} << QStringList{u"public.utf8-plain-text"_s} << Names{"STRING"};
    QTest::newRow("rich text keeps the owner's order")
        << Names{"text/html", "UTF8_STRING", "text/rtf", "image/png", "image/tiff"}
        << QStringList{u"public.html"_s, u"public.utf8-plain-text"_s, u"public.rtf"_s, u"public.png"_s,
                       u"public.tiff"_s}
        << Names{"text/html", "UTF8_STRING", "text/rtf", "image/png", "image/tiff"};
    QTest::newRow("unknown targets pass under their own names")
        << Names{"image/jpeg", "org.nspasteboard.TransientType", "com.quietmill42.fromClipnest"}
        << QStringList{u"image/jpeg"_s, u"org.nspasteboard.TransientType"_s, u"com.quietmill42.fromClipnest"_s}
        << Names{"image/jpeg", "org.nspasteboard.TransientType", "com.quietmill42.fromClipnest"};
    // The table sees names and no data, so it can't tell a secret hint from another one or files
    // from web links. It passes these targets through unchanged.
    QTest::newRow("the hint and the URI list are resolved by their data")
        << Names{"x-kde-passwordManagerHint", "text/uri-list", "org.nspasteboard.ConcealedType"}
        << QStringList{u"x-kde-passwordManagerHint"_s, u"text/uri-list"_s, u"org.nspasteboard.ConcealedType"_s}
        << Names{"x-kde-passwordManagerHint", "text/uri-list", "org.nspasteboard.ConcealedType"};
}

// The sources are split into two lists so that a row checks the types, the target each is read
// from, and the order of both.
void TestPasteboard::mapsOfferedTargetsToTypes()
{
    QFETCH(Names, offered);
    QFETCH(QStringList, types);
    QFETCH(Names, readFrom);
    QStringList seenTypes;
    Names seenTargets;
    for (const TargetTable::Source& source : TargetTable::sources(offered)) {
        seenTypes.append(source.type.identifier());
        seenTargets.append(source.target);
    }
    QCOMPARE(seenTypes, types);
    QCOMPARE(seenTargets, readFrom);
}

void TestPasteboard::typesMapBackToTheirTargets()
{
    // The order matters in the first place only: UTF8_STRING has to lead. The other text targets
    // are free to change, apart from the UTF-8 MIME type that has to be among them.
    QCOMPARE(TargetTable::targets(PasteboardType::string()).value(0), "UTF8_STRING"_ba);
    QVERIFY(TargetTable::targets(PasteboardType::string()).contains("text/plain;charset=utf-8"_ba));
    QCOMPARE(TargetTable::targets(PasteboardType::fileUrl()), Names{"text/uri-list"});
    // One marker goes out under three names, so that programs knowing just one of the spellings
    // still recognise it.
    QCOMPARE(TargetTable::targets(PasteboardType::concealed()),
             (Names{"org.nspasteboard.ConcealedType", "application/x-nspasteboard-concealed-type",
                    "x-kde-passwordManagerHint"}));
    QCOMPARE(TargetTable::targets(PasteboardType(u"com.quietmill42.fromClipnest"_s)),
             Names{"com.quietmill42.fromClipnest"});
}

void TestPasteboard::keepsOnlyFileUrisOfAList()
{
    // The comment, the web link and the empty line are dropped, CRLF and LF both end a line, and
    // %20 stays encoded.
    QCOMPARE(TargetTable::fileUris("# from a file manager\r\nfile:///a%20b\r\nhttps://example.org/\n\nfile:///c\n"_ba),
             (Names{"file:///a%20b", "file:///c"}));
    QCOMPARE(TargetTable::fileUris("not a uri at all"_ba), Names{});
    // A GTK file manager ends its list with a NUL rather than a line end; another writer ends lines in CR alone.
    QCOMPARE(TargetTable::fileUris("file:///a%20b\r\nfile:///c\0"_ba), (Names{"file:///a%20b", "file:///c"}));
    // The _ba suffix takes the length from the literal, so both written NULs are part of the data.
    // They must neither stick to the last URI nor make an extra entry.
    QCOMPARE(TargetTable::fileUris("file:///a\rfile:///b\r\0\0"_ba), (Names{"file:///a", "file:///b"}));
}

void TestPasteboard::readsTextAndFileUrlsStrictly_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("fileUrl");
    QTest::addColumn<bool>("hasString");
    QTest::addColumn<QString>("path");

    QTest::newRow("UTF-8 text and a file URL") << "Grüße"_ba
                                               << "file:///tmp/a%20b"_ba << true << u"/tmp/a b"_s;
    // The bytes 0xFF and 0xFE occur nowhere in valid UTF-8. Such data gives no value at all
    // instead of text with replacement characters.
    QTest::newRow("invalid UTF-8 is no text and no URL") << "\xff\xfe"_ba
                                                         << "file:///\xff"_ba << false << QString();
    // The bracket opens an IPv6 host and is never closed, so QUrl rejects the address. The text
    // beside it still reads: one bad type does not spoil the item.
    QTest::newRow("a malformed URL is none") << "x"_ba
                                             << "file://[bad"_ba << true << QString();
}

void TestPasteboard::readsTextAndFileUrlsStrictly()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, fileUrl);
    QFETCH(bool, hasString);
    QFETCH(QString, path);
    const PasteboardItem item =
        PasteboardItem::withData({{PasteboardType::string(), text}, {PasteboardType::fileUrl(), fileUrl}});
    QCOMPARE(item.string().has_value(), hasString);
    // A missing URL becomes an empty QUrl, whose local path is empty, so an empty path in a row
    // stands for no URL.
    QCOMPARE(item.fileUrl().value_or(QUrl()).toLocalFile(), path);
    // A type the item does not hold gives nullopt, which differs from a type that is present with
    // empty data.
    QCOMPARE(item.data(PasteboardType::html()), std::nullopt);
}

void TestPasteboard::markerTypesAreMadeOnceForAllThreads()
{
    // The address is returned, not a copy, so the comparison below shows that both threads were
    // given the same object.
    auto read = [] { return &PasteboardType::concealed(); };
    // std::launch::async forces a thread of its own for each call. With the default policy the
    // call might run inside get() on this thread, and nothing would be tested.
    auto first = std::async(std::launch::async, read);
    auto second = std::async(std::launch::async, read);
    const PasteboardType* a = first.get();
    const PasteboardType* b = second.get();
    QCOMPARE(a, b);
    QCOMPARE(a->identifier(), u"org.nspasteboard.ConcealedType"_s);
    QCOMPARE(PasteboardType::transient().identifier(), u"org.nspasteboard.TransientType"_s);
    QCOMPARE(PasteboardType::autoGenerated().identifier(), u"org.nspasteboard.AutoGeneratedType"_s);
    QCOMPARE(PasteboardType::remoteClipboard().identifier(), u"com.apple.is-remote-clipboard"_s);
    QCOMPARE(PasteboardType::source().identifier(), u"org.nspasteboard.source"_s);
    QCOMPARE(PasteboardType::fromClipnest().identifier(), u"com.quietmill42.fromClipnest"_s);
    QCOMPARE(PasteboardType::toDoItem().identifier(), u"public.to-do-item"_s);
}

void TestPasteboard::ranksMimeImagesAsImages()
{
    using namespace Platform::UniformType;
    QVERIFY(conformsTo(u"public.png"_s, image()));
    QVERIFY(conformsTo(u"image/bmp"_s, image()));
    // The prefix alone is not enough: a MIME type without a subtype is no image.
    QVERIFY(!conformsTo(u"image/"_s, image()));
    QVERIFY(conformsTo(u"public.file-url"_s, u"public.url"_s));
    QVERIFY(conformsTo(u"public.html"_s, text()));
    // HTML and RTF are not related through text: conforming to the general type does not make one
    // conform to the other.
    QVERIFY(!conformsTo(u"public.html"_s, rtf()));
    QVERIFY(!conformsTo(u"com.unknown.type"_s, image()));
}

void TestPasteboard::readsImagesOfEveryItem()
{
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");

    MemoryPasteboard pasteboard;
    const qint64 before = pasteboard.changeCount();
    // Only the middle item yields a picture. Its BMP data is broken, so reading has to go on to
    // the PNG of the same item, while the caption and the broken TIFF are skipped without ending
    // the search.
    pasteboard.setItems(
        {PasteboardItem::withData({{PasteboardType::string(), "caption"_ba}}),
         PasteboardItem::withData({{PasteboardType(u"image/bmp"_s), "not a picture"_ba}, {PasteboardType::png(), png}}),
         PasteboardItem::withData({{PasteboardType::tiff(), "broken"_ba}})});
    // The three items are set in one step and count as one change, not three.
    QCOMPARE(pasteboard.changeCount(), before + 1);
    const QList<QImage> images = pasteboard.readImages();
    QCOMPARE(images.size(), 1);
    QCOMPARE(images[0].size(), QSize(4, 3));

    // The header alone picks the same pictures; the pixels wait until asked for.
    const QList<Platform::EncodedImage> encoded = pasteboard.readEncodedImages();
    QCOMPARE(encoded.size(), 1);
    QCOMPARE(encoded[0].size(), QSize(4, 3));
    QCOMPARE(encoded[0].format(), "png"_ba);
    // The encoded image hands back the offered bytes themselves; nothing is compressed anew.
    QCOMPARE(encoded[0].data(), png);
    // PNG is lossless, so the decoded pixel equals the fill colour exactly.
    QCOMPARE(encoded[0].decode().pixel(0, 0), QColor(Qt::red).rgb());
}

void TestPasteboard::encodedImagesAreJudgedByTheirHeader()
{
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");

    // Empty data is handled like unreadable data: the result is nullopt.
    QVERIFY(!Platform::EncodedImage::fromData({}));
    QVERIFY(!Platform::EncodedImage::fromData("not a picture"_ba));
    // A header that claims more pixels than the reader would ever allocate is no picture.
    QVERIFY(!Platform::EncodedImage::fromData("P6\n100000 100000\n255\n"_ba));
    // A sound header with a cut-off body is a picture whose pixels do not decode: a null image, no crash.
    const std::optional<Platform::EncodedImage> cut = Platform::EncodedImage::fromData(png.chopped(20));
    // The last 20 bytes are the 12-byte closing chunk and 8 bytes of the chunk before it. The
    // header at the front stays whole, so format and size can be read although the pixels can't.
    QVERIFY(cut);
    QCOMPARE(cut->size(), QSize(4, 3));
    QVERIFY(cut->decode().isNull());
}

// QImage and its readers work without a GUI application, so this test runs where there is no
// display.
QTEST_GUILESS_MAIN(TestPasteboard)
#include "TestPasteboard.moc"
