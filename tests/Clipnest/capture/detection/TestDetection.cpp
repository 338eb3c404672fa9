// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/actions/PlainTextService.h"
#include "Clipnest/capture/ClipboardChecker.h"
#include "Clipnest/capture/DetectService.h"
#include "Clipnest/capture/Detection.h"
#include "Clipnest/capture/HtmlText.h"
#include "Clipnest/model/PlainTextSettings.h"
#include "Platform/pasteboard/MemoryPasteboard.h"
#include "Platform/pasteboard/PasteboardItem.h"
#include "support/TestDataFolder.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>
#include <QTextDocument>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest;
using Platform::PasteboardItem;
using Platform::PasteboardType;

using Entries = QList<std::pair<PasteboardType, QByteArray>>;

namespace
{

// Turns hand-built pasteboard items into detections and compares the outcome with tables of
// expected kinds and payloads. Rows and small items go through Detection::fromItem, and describe
// reduces the result to one string, so a mismatch shows the kind and the payload together. The
// detector comes from service(), whose callbacks read members of the test object when called; a
// test switches a mode or ignores a kind by assigning a member. init() puts those members back
// before a test function or table row runs. The later tests turn to repeats, long texts, equality,
// file lists, HTML that names other files, and the system clipboard.
QByteArray pngBytes(QSize size = {5, 4})
{
    // The default of 5 by 4 has unequal sides, so a swapped width and height would show in the
    // expected "image:5x4".
    QImage image(size, QImage::Format_RGB32);
    // A new QImage has uninitialised pixels; filling it makes the encoded bytes repeatable.
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // QBuffer writes straight into bytes, so the array is complete as soon as save returns.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Shortcut for identifiers that the tests spell out themselves. fromLatin1 turns each byte into
// one character, so the identifier must not contain UTF-8 sequences.
PasteboardType type(const char* identifier)
{
    return PasteboardType(QString::fromLatin1(identifier));
}

/// The case of a content and its payload as text, so a table can name both.
QString describe(const DetectedContent& content)
{
    // The lambda is instantiated for each payload type, so the branches have to be if constexpr: a
    // plain if would need payload.hex and payload.urls to compile for a Text as well. A payload
    // type without a branch comes out as "other", so a new kind needs its own branch before a
    // table can tell it apart.
    return std::visit(
        [](const auto& payload) -> QString {
            using T = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<T, DetectedContent::Text>)
                return u"text:"_s + payload.string;
            else if constexpr (std::is_same_v<T, DetectedContent::RichText>)
                return u"richText:"_s + QString::fromUtf8(payload.data);
            else if constexpr (std::is_same_v<T, DetectedContent::Color>)
                return u"color:"_s + payload.hex;
            else if constexpr (std::is_same_v<T, DetectedContent::File>)
                return u"file:"_s + payload.url.toString();
            else if constexpr (std::is_same_v<T, DetectedContent::MultipleFiles>)
                return u"multipleFiles:"_s + QString::number(payload.urls.size());
            else if constexpr (std::is_same_v<T, DetectedContent::Link>)
                return u"link:"_s + payload.url.toString();
            else if constexpr (std::is_same_v<T, DetectedContent::Emoji>)
                return u"emoji:"_s + payload.string;
            else if constexpr (std::is_same_v<T, DetectedContent::Image>)
                return u"image:%1x%2"_s.arg(payload.size().width()).arg(payload.size().height());
            else
                return u"other"_s;
        },
        content.payload());
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data fills the
// table for the slot of the same name, which then runs once per row.
class TestDetection : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void textRules_data();
    void textRules();
    void ranksRepresentations_data();
    void ranksRepresentations();
    void plainTextModeTakesThePlainText();
    void keepsRawDataOfOtherTypes();
    void keepsTheHtmlBesideTheRtf();
    void dropsSwitchedOffKinds();
    void equalityFollowsContent();
    void repeatTestKeepsNoLongText_data();
    void repeatTestKeepsNoLongText();
    void longPlainTextIsHeldAsTheBytesRead_data();
    void longPlainTextIsHeldAsTheBytesRead();
    void severalFilesMakeOneDetection();
    void handedInContent();
    void htmlLoadsNothingItNames();
    void clearFormattingRewritesTheClipboardOnlyWhenAsked();

private:
    DetectService service();

    // Replaced by init(); tests that need a file or a settings store put it under this folder's
    // root.
    std::unique_ptr<TestDataFolder> m_folder;
    // Keeps its items from one test to the next, because init() does not touch it. A test that
    // depends on the contents sets them first.
    Platform::MemoryPasteboard m_pasteboard;
    // Read through the plainText callback at the time of the call, so a change also reaches a
    // detector built earlier.
    bool m_plainText = false;
    QSet<ItemType> m_ignored;
    // Passed as the optional last argument of Detection::fromItem, which adds the texts taken in
    // plain text mode.
    QStringList m_cleared;
};

// Runs before each test function and each table row, so a mode or ignored kind set by one cannot
// leak into the next.
void TestDetection::init()
{
    m_folder = std::make_unique<TestDataFolder>();
    m_plainText = false;
    m_ignored.clear();
    m_cleared.clear();
}

// The callbacks capture this, so the returned detector must not outlive the test object. They
// return the current member values, not those from the time the detector was built.
DetectService TestDetection::service()
{
    return DetectService(m_pasteboard, {
                                           .plainText = [this] { return m_plainText; },
                                           .ignoredItemTypes = [this] { return m_ignored; },
                                       });
}

// Each row gives a text and what describe must return for it: the kind, a colon and the payload.
void TestDetection::textRules_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kind");

    // Three or six hex digits make a colour, in either case and with or without the number sign.
    // The payload keeps the spelling: "FFF" gives "color:FFF". Even the word "add" and the number
    // "123" count.
    for (const QString& colour : {u"#fff"_s, u"FFF"_s, u"#A1b2C3"_s, u"123"_s, u"123456"_s, u"add"_s})
        QTest::addRow("colour %s", qPrintable(colour)) << colour << u"color:"_s + colour;
    // Near misses: four or five digits, a letter beyond f, and a doubled number sign all stay
    // text.
    for (const QString& notColour : {u"#ffff"_s, u"ggg"_s, u"#12345"_s, u"1234"_s, u"##fff"_s})
        QTest::addRow("not a colour %s", qPrintable(notColour)) << notColour << u"text:"_s + notColour;

    QTest::newRow("one emoji") << u"😀"_s << u"emoji:😀"_s;
    // The limit counts characters as a reader sees them. The thumb with its skin tone and the
    // heart with its variation selector are two code points each, so these five characters are
    // seven code points.
    QTest::newRow("five emoji") << u"😀🎉🐈👍🏽❤️"_s << u"emoji:😀🎉🐈👍🏽❤️"_s;
    // A sixth character is over the limit and turns the whole string into text.
    QTest::newRow("six emoji are text") << u"😀🎉🐈👍🏽❤️🚀"_s
                                        << u"text:😀🎉🐈👍🏽❤️🚀"_s;
    QTest::newRow("an emoji and a letter are text") << u"😀a"_s << u"text:😀a"_s;
    // A keycap is a digit, a variation selector and an enclosing mark. Five of them are fifteen
    // code points and still within the limit of five.
    QTest::newRow("a keycap is one character")
        << u"1️⃣2️⃣3️⃣4️⃣5️⃣"_s << u"emoji:1️⃣2️⃣3️⃣4️⃣5️⃣"_s;
    // A flag is a pair of regional indicators, so ten code points count as five here.
    QTest::newRow("a flag is one character") << u"🇩🇪🇫🇷🇯🇵🇧🇷🇨🇦"_s << u"emoji:🇩🇪🇫🇷🇯🇵🇧🇷🇨🇦"_s;
    // Four people joined by three zero-width joiners: seven code points, one character.
    QTest::newRow("a family is one character")
        << u"👨‍👩‍👧‍👦"_s << u"emoji:👨‍👩‍👧‍👦"_s;

    QTest::newRow("https link") << u"https://example.org/a?b=c"_s << u"link:https://example.org/a?b=c"_s;
    // QUrl stores the scheme in lower case, so the payload differs from the input, while textRules
    // still expects detection->string to keep the capitals.
    QTest::newRow("scheme in any case") << u"HTTP://example.org/"_s << u"link:http://example.org/"_s;
    QTest::newRow("host without scheme") << u"example.org"_s << u"text:example.org"_s;
    // This parses as a URL with a scheme, yet that alone does not make it a link.
    QTest::newRow("mail address") << u"mailto:someone@example.org"_s << u"text:mailto:someone@example.org"_s;
    // The rules do not trim: one leading blank is enough to lose the link, and the blank stays in
    // the payload.
    QTest::newRow("untrimmed link is text") << u" https://example.org/"_s << u"text: https://example.org/"_s;
    // Blanks are content, unlike the empty string, for which ranksRepresentations expects no
    // detection.
    QTest::newRow("white space stays text") << u"  \n"_s << u"text:  \n"_s;
}

void TestDetection::textRules()
{
    QFETCH(QString, text);
    QFETCH(QString, kind);
    // Checks the rules on their own first, so a failure here lies in fromText and one further down
    // in the way through an item.
    QCOMPARE(describe(DetectedContent::fromText(text)), kind);

    // The same rules run for an item that carries only the text.
    DetectService detector = service();
    const std::optional<Detection> detection =
        Detection::fromItem(PasteboardItem::withData({{PasteboardType::string(), text.toUtf8()}}), detector);
    // QVERIFY returns from the test function on failure, which keeps the lines below from
    // dereferencing an empty optional.
    QVERIFY(detection);
    QCOMPARE(describe(detection->content), kind);
    // The detection keeps the offered text beside the content, even when the content is a colour
    // or a link.
    QCOMPARE(detection->string, text);
}

// Where one usable type beats another, the winner is listed last, so taking the first type offered
// would fail the row. An empty kind means that no detection is expected.
void TestDetection::ranksRepresentations_data()
{
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<QString>("kind");

    const PasteboardType text = PasteboardType::string();
    // QUrl::toString shows the encoded blank decoded, so "a%20b.txt" is expected as "a b.txt".
    QTest::newRow("a copied file: its URL beats its icon and name")
        << Entries{{text, "a b.txt"},
                   {PasteboardType::png(), pngBytes()},
                   {PasteboardType::fileUrl(), "file:///a%20b.txt"}}
        << u"file:file:///a b.txt"_s;
    QTest::newRow("a readable image beats its text")
        << Entries{{text, "caption"}, {PasteboardType::png(), pngBytes()}} << u"image:5x4"_s;
    // The bytes do not decode as a picture, so the text takes over and passes through the text
    // rules: "#abc" becomes a colour, not plain text.
    QTest::newRow("an unreadable image falls back to the text")
        << Entries{{text, "#abc"}, {PasteboardType::png(), "not a png"}} << u"color:#abc"_s;
    QTest::newRow("RTF beats text") << Entries{{text, "hi"}, {PasteboardType::rtf(), "{\\rtf1 hi}"}}
                                    << u"richText:{\\rtf1 hi}"_s;
    QTest::newRow("RTF beats HTML") << Entries{{PasteboardType::html(), "<b>hi</b>"},
                                               {PasteboardType::rtf(), "{\\rtf1 hi}"}}
                                    << u"richText:{\\rtf1 hi}"_s;
    QTest::newRow("HTML with visible text")
        << Entries{{PasteboardType::html(), "<p>Hello <b>you</b></p>"}} << u"richText:<p>Hello <b>you</b></p>"_s;
    // A non-breaking space and a line break are not visible text, so the HTML is passed over and
    // the string beside it is judged as if it had come alone.
    QTest::newRow("HTML of blanks only gives the text rules")
        << Entries{{PasteboardType::html(), "<p> &nbsp;<br> </p>"}, {text, "https://example.org/"}}
        << u"link:https://example.org/"_s;
    // The opening bracket starts an IPv6 host that is never closed, which makes the QUrl invalid.
    QTest::newRow("an unparsable file URL falls through")
        << Entries{{PasteboardType::fileUrl(), "file://[bad"}, {text, "words"}} << u"text:words"_s;
    QTest::newRow("a type that merely conforms to HTML is not read as HTML")
        << Entries{{type("public.utf16-plain-text"), "x"}, {text, "plain"}} << u"text:plain"_s;
    QTest::newRow("empty text is nothing") << Entries{{text, ""}} << QString();
    QTest::newRow("no types at all") << Entries{} << QString();
    // The dynamic type comes first and must not keep the file URL behind it from being recognised.
    QTest::newRow("dyn. types still rank the content")
        << Entries{{type("dyn.ah62d4rv4gu8y"), "x"}, {PasteboardType::fileUrl(), "file:///x"}} << u"file:file:///x"_s;
}

void TestDetection::ranksRepresentations()
{
    QFETCH(Entries, entries);
    QFETCH(QString, kind);
    const PasteboardItem item = PasteboardItem::withData(entries);
    // The same item lies on the pasteboard and is handed to fromItem, so the detector's pasteboard
    // and the item agree.
    m_pasteboard.setItems({item});
    DetectService detector = service();
    const std::optional<Detection> detection = Detection::fromItem(item, detector);
    // describe puts a prefix before each payload, so its result is never empty and the empty
    // string can stand for no detection.
    QCOMPARE(detection ? describe(detection->content) : QString(), kind);
}

void TestDetection::plainTextModeTakesThePlainText()
{
    m_plainText = true;
    DetectService detector = service();
    // With plain text mode on, the string is taken although RTF would otherwise beat it.
    const std::optional<Detection> rich = Detection::fromItem(
        PasteboardItem::withData({{PasteboardType::rtf(), "{\\rtf1 hi}"}, {PasteboardType::string(), "hi"}}), detector,
        &m_cleared);
    QVERIFY(rich);
    QCOMPARE(describe(rich->content), u"text:hi"_s);
    // HTML without a string still gives a detection, but with an empty text: the "x" inside the
    // markup is not extracted.
    const std::optional<Detection> withoutText =
        Detection::fromItem(PasteboardItem::withData({{PasteboardType::html(), "<i>x</i>"}}), detector, &m_cleared);
    QVERIFY(withoutText);
    QCOMPARE(describe(withoutText->content), u"text:"_s);
    // Both calls share the list, which ends up with one entry for each in call order: "hi", then
    // an empty string for the item without text.
    QCOMPARE(m_cleared, (QStringList{u"hi"_s, QString()}));
}

void TestDetection::keepsRawDataOfOtherTypes()
{
    DetectService detector = service();
    // Mixes types to keep with types to skip. The dynamic type and the OLE source type must vanish
    // from the type list and the raw data, although both carry bytes.
    const PasteboardItem item = PasteboardItem::withData({
        {type("com.example.custom"), "abc"},
        {type("dyn.ah62d4rv4gu8yc6durvwwaznwmuuha2pxsvw0e55bsmwca7d3sbwu"), "skipped"},
        {type("com.microsoft.ole.source"), "skipped too"},
        {type("org.example.empty"), ""},
        {PasteboardType::string(), "text"},
    });
    const std::optional<Detection> detection = Detection::fromItem(item, detector);
    QVERIFY(detection);
    QCOMPARE(describe(detection->content), u"text:text"_s);
    // The kept types stay in the order offered, and a type with empty data keeps its place.
    QCOMPARE(detection->pbTypes,
             (QList<PasteboardType>{type("com.example.custom"), type("org.example.empty"), PasteboardType::string()}));
    // The string type is listed above but has no entry here, because its data is already the
    // clip's content.
    QCOMPARE(detection->meta.map.size(), 2);
    QCOMPARE(detection->meta.map.value(type("com.example.custom")), "abc"_ba);
    // Counts the raw bytes: "abc" gives 3 and the empty entry 0. Counting the four bytes of "text"
    // as well would give 7.
    QCOMPARE(detection->meta.size, 3);

    // Data under other types alone is a clip of kind other; the same types without data are nothing.
    const std::optional<Detection> other =
        Detection::fromItem(PasteboardItem::withData({{type("com.example.custom"), "abc"}}), detector);
    QVERIFY(other);
    QCOMPARE(other->content.itemType(), ItemType::other);
    // The reader returns nullopt, which means no data at all. That differs from the empty array
    // further up, whose type was kept.
    const PasteboardItem noData({type("com.example.custom")}, [](const PasteboardType&) { return std::nullopt; });
    QCOMPARE(Detection::fromItem(noData, detector), std::nullopt);
}

void TestDetection::keepsTheHtmlBesideTheRtf()
{
    DetectService detector = service();
    const auto detect = [&](const QList<std::pair<PasteboardType, QByteArray>>& entries) {
        return Detection::fromItem(PasteboardItem::withData(entries), detector);
    };
    // An office suite offers both; the RTF is the clip's rich text and the HTML stays as raw data.
    const std::optional<Detection> both = detect({{PasteboardType::string(), "Bold"},
                                                  {PasteboardType::rtf(), "{\\rtf1 Bold}"},
                                                  {PasteboardType::html(), "<b>Bold</b>"}});
    QVERIFY(both);
    QCOMPARE(describe(both->content), u"richText:{\\rtf1 Bold}"_s);
    QCOMPARE(both->meta.map.value(PasteboardType::html()), "<b>Bold</b>"_ba);
    // HTML alone is the rich text itself, kept once.
    const std::optional<Detection> html =
        detect({{PasteboardType::string(), "Bold"}, {PasteboardType::html(), "<b>Bold</b>"}});
    QVERIFY(html);
    // Asks contains and not value, since value returns an empty array for a missing key and would
    // hide an empty entry.
    QVERIFY(!html->meta.map.contains(PasteboardType::html()));
}

void TestDetection::dropsSwitchedOffKinds()
{
    DetectService detector = service();
    const auto detect = [&](const Entries& entries) {
        return Detection::fromItem(PasteboardItem::withData(entries), detector);
    };
    // Set after the detector was built; the callback makes it take effect. Ignoring this kind
    // strips the raw data from a text clip but leaves the clip, while an item with nothing else
    // gives no detection.
    m_ignored = {ItemType::other};
    const std::optional<Detection> withoutRaw =
        detect({{type("com.example.custom"), "abc"}, {PasteboardType::string(), "words"}});
    QVERIFY(withoutRaw);
    QVERIFY(withoutRaw->meta.map.isEmpty());
    QCOMPARE(detect({{type("com.example.custom"), "abc"}}), std::nullopt);

    // The switch applies to the recognised kind, not to the pasteboard type. All three items below
    // arrive as strings, and just the sentence is dropped.
    m_ignored = {ItemType::text};
    QCOMPARE(detect({{PasteboardType::string(), "a sentence"}}), std::nullopt);
    QCOMPARE(detect({{PasteboardType::string(), "#fff"}})->content.itemType(), ItemType::color);
    QCOMPARE(detect({{PasteboardType::string(), "https://example.org"}})->content.itemType(), ItemType::link);
}

void TestDetection::repeatTestKeepsNoLongText_data()
{
    // Above 64 Ki units a text is kept only as a digest of its canonical form, made a piece at a time.
    QTest::addColumn<QString>("previous");
    QTest::addColumn<QString>("copied");
    QTest::addColumn<bool>("repeat");
    const QString line = u"a line of a long text, copied whole from an editor\n"_s;
    // One line is 51 units, so 3000 of them make 153000, well above the limit.
    const QString longText = line.repeated(3000);
    QTest::newRow("short, the same") << u"same"_s << u"same"_s << true;
    QTest::newRow("short, another") << u"same"_s << u"other"_s << false;
    QTest::newRow("long, the same") << longText << QString(longText) << true;
    // The length stays the same and the last unit alone differs, so the digest has to cover the
    // text to its very end.
    QTest::newRow("long, one character at the end differs") << longText << longText.chopped(1) + u'!' << false;
    QTest::newRow("long, one more character") << longText << longText + u'x' << false;
    // Pieces end before an ASCII character: marks at a piece's end still order with their letter.
    const QString composed = QString(u"caf\u00e9 "_s).repeated(15000);
    // 75000 units composed against 90000 decomposed: both are over the limit, and comparing raw
    // lengths would wrongly call them different.
    const QString decomposed = QString(u"cafe\u0301 "_s).repeated(15000);
    QTest::newRow("long, canonically equal") << composed << decomposed << true;
    // 40000 units are under the limit and 80000 are over it, so a text kept whole has to match one
    // known by its digest.
    QTest::newRow("short before, a canonically equal long one")
        << QString(u"\u00e9"_s).repeated(40000) << QString(u"e\u0301"_s).repeated(40000) << true;
    // The same pair the other way round: now the digest is the stored side.
    QTest::newRow("long before, a canonically equal short one")
        << QString(u"e\u0301"_s).repeated(40000) << QString(u"\u00e9"_s).repeated(40000) << true;
}

void TestDetection::repeatTestKeepsNoLongText()
{
    QFETCH(QString, previous);
    QFETCH(QString, copied);
    QFETCH(bool, repeat);
    DetectService detector = service();
    const auto detect = [&](const QString& text) {
        return *Detection::fromItem(PasteboardItem::withData({{PasteboardType::string(), text.toUtf8()}}), detector);
    };
    ClipboardChecker checker;
    // A new checker has no previous detection, so nothing can be a repeat yet.
    QVERIFY(!checker.isRepeat(detect(previous)));
    // Each call of detect builds a new detection, so a match rests on the text and not on a shared
    // object.
    checker.setPreviousDetection(detect(previous));
    QCOMPARE(checker.isRepeat(detect(copied)), repeat);
}

void TestDetection::longPlainTextIsHeldAsTheBytesRead_data()
{
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<bool>("heldAsBytes");
    QTest::addColumn<QString>("content");
    // A line is 31 bytes but 29 characters, because ü and ß take two bytes each. The whole is
    // 93000 bytes and 87000 units.
    const QByteArray longText = QByteArray("a line of a long text, Grüße\n").repeated(3000);
    const QByteArray longWord = "https://example.com/?q=" + QByteArray(70000, 'a');
    // The expected payload is empty because describe reads the decoded string, which is left empty
    // while the text is held as bytes.
    QTest::newRow("a long text") << Entries{{PasteboardType::string(), longText}} << true << u"text:"_s;
    QTest::newRow("a long text beside raw data")
        << Entries{{PasteboardType::string(), longText}, {type("com.example.custom"), "raw"}} << true << u"text:"_s;
    QTest::newRow("a short text") << Entries{{PasteboardType::string(), "short text"}} << false << u"text:short text"_s;
    // Decoding drops the mark, so the text is no longer its bytes.
    QTest::newRow("behind a byte order mark") << Entries{{PasteboardType::string(), "\xEF\xBB\xBF" + longText}} << false
                                              << u"text:"_s + QString::fromUtf8(longText);
    // The byte 0xFF never occurs in UTF-8, so the whole string is unusable and the raw data beside
    // it decides the kind.
    QTest::newRow("a broken sequence") << Entries{{PasteboardType::string(), longText + "\xff"},
                                                  {type("com.example.custom"), "raw"}}
                                       << false << u"other"_s;
    // 70023 characters without a blank: the link rules need the decoded text, so length alone does
    // not decide how a text is held.
    QTest::newRow("one long word, which may be a link")
        << Entries{{PasteboardType::string(), longWord}} << false << u"link:"_s + QString::fromLatin1(longWord);
    QTest::newRow("offered with HTML") << Entries{{PasteboardType::html(), "<b>bold</b>"},
                                                  {PasteboardType::string(), longText}}
                                       << false << u"richText:<b>bold</b>"_s;
}

void TestDetection::longPlainTextIsHeldAsTheBytesRead()
{
    QFETCH(Entries, entries);
    QFETCH(bool, heldAsBytes);
    QFETCH(QString, content);
    DetectService detector = service();
    const PasteboardItem item = PasteboardItem::withData(entries);
    const std::optional<Detection> detection = Detection::fromItem(item, detector);
    QVERIFY(detection);
    QCOMPARE(describe(detection->content), content);
    const QByteArray read = *item.data(PasteboardType::string());
    // A text is held in one of two forms: either utf8 has the bytes and string is empty, or utf8
    // is empty.
    QCOMPARE(detection->utf8.isEmpty(), !heldAsBytes);
    if (heldAsBytes) {
        // The very bytes read, not a copy: the capture then holds the text once.
        QCOMPARE(detection->utf8.constData(), read.constData());
        QVERIFY(detection->string.isEmpty());
    }
    // Callers get the same text from text() whichever form holds it. The fallback covers the
    // broken sequence, where an empty result is expected.
    QCOMPARE(detection->text(), item.string().value_or(QString()));
}

void TestDetection::equalityFollowsContent()
{
    DetectService detector = service();
    const Entries entries = {{PasteboardType::string(), "same"}, {type("com.example.custom"), "raw"}};
    const std::optional<Detection> first = Detection::fromItem(PasteboardItem::withData(entries), detector);
    const std::optional<Detection> second = Detection::fromItem(PasteboardItem::withData(entries), detector);
    QVERIFY(first && second);
    QVERIFY(*first == *second);
    // Equal detections must hash alike, or hashed containers would miss them.
    QCOMPARE(qHash(*first), qHash(*second));

    // Canonically equivalent texts are one text.
    const DetectedContent composed = DetectedContent::Text{u"caf\u00e9"_s};
    // Five units against four: the accent is a separate mark here, so a comparison unit by unit
    // would fail.
    const DetectedContent decomposed = DetectedContent::Text{u"cafe\u0301"_s};
    QVERIFY(composed == decomposed);
    QCOMPARE(qHash(composed), qHash(decomposed));

    // The order of types counts, and so does the raw data.
    Detection reordered = *first;
    reordered.pbTypes = {reordered.pbTypes[1], reordered.pbTypes[0]};
    QVERIFY(!(reordered == *first));
    Detection otherData = *first;
    // Same key and same length, so the type list and meta.size still match and the comparison has
    // to look at the bytes.
    otherData.meta.map[type("com.example.custom")] = "RAW";
    QVERIFY(!(otherData == *first));

    // A picture copied twice is two pictures.
    const PasteboardItem picture = PasteboardItem::withData({{PasteboardType::png(), pngBytes()}});
    m_pasteboard.setItems({picture});
    const std::optional<Detection> a = Detection::fromItem(picture, detector);
    const std::optional<Detection> b = Detection::fromItem(picture, detector);
    QVERIFY(a && b);
    // Even two detections of the very same item differ when they hold a picture.
    QVERIFY(!(*a == *b));
    // A detection still equals itself, so the difference above comes from separate detections and
    // not from pictures being unequal to everything.
    QVERIFY(*a == *a);
}

void TestDetection::severalFilesMakeOneDetection()
{
    const auto file = [](const char* url) { return PasteboardItem::withData({{PasteboardType::fileUrl(), url}}); };
    const PasteboardItem text = PasteboardItem::withData({{PasteboardType::string(), "x"}});
    // The text item in the middle is skipped and the URLs keep the order of the items.
    const std::optional<QList<QUrl>> urls =
        Detection::multipleFileUrls({file("file:///a"), text, file("file:///b"), file("file:///c")});
    QVERIFY(urls);
    QCOMPARE(*urls, (QList<QUrl>{QUrl(u"file:///a"_s), QUrl(u"file:///b"_s), QUrl(u"file:///c"_s)}));
    // One file among other items is not several files, so the result is nullopt and not a list of
    // one.
    QCOMPARE(Detection::multipleFileUrls({file("file:///a"), text}), std::nullopt);

    const Detection several = Detection::multipleFiles(*urls);
    QCOMPARE(several.content.itemType(), ItemType::multipleFiles);
    // Several files have no single item behind them, so text, types and raw data stay empty.
    QVERIFY(several.string.isEmpty() && several.pbTypes.isEmpty() && several.meta.size == 0);
}

void TestDetection::handedInContent()
{
    DetectService detector = service();
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(Qt::green);
    // The picture wins over the text handed in with it, and the text is dropped altogether.
    const std::optional<Detection> image = Detection::fromContent(u"ignored"_s, picture, detector);
    QVERIFY(image);
    QCOMPARE(describe(image->content), u"image:3x2"_s);
    QVERIFY(image->string.isEmpty());
    QCOMPARE(Detection::fromContent(std::nullopt, std::nullopt, detector), std::nullopt);
    m_ignored = {ItemType::text};
    // Handed-in text is taken as it is: an empty string gives a text clip even while text is
    // ignored. Through fromItem, either condition alone would give no detection.
    const std::optional<Detection> empty = Detection::fromContent(QString(), std::nullopt, detector);
    QVERIFY(empty);
    QCOMPARE(describe(empty->content), u"text:"_s);
}

void TestDetection::htmlLoadsNothingItNames()
{
    // Style sheets that keep the blanks: were either read, the text would keep its four blanks.
    QFile sheet(m_folder->root() + u"/keep.css"_s);
    QVERIFY(sheet.open(QIODevice::WriteOnly));
    sheet.write("p { white-space: pre; }");
    // Closing writes out the buffered rule; without it the document below could read an empty
    // sheet.
    sheet.close();
    const QByteArray url = QUrl::fromLocalFile(sheet.fileName()).toEncoded();
    const QByteArray html = "<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"" + url +
                            "\"><style>@import url(\"" + url + "\");</style></head><body><p>a    b</p>" +
                            "<img src=\"" + url + "\"><img src=\"http://127.0.0.1:9/x.png\"></body></html>";
    // A control run: a plain QTextDocument does load the sheet and keeps the four blanks. If it
    // stopped doing so, the check after it would pass without proving anything.
    QTextDocument loading;
    loading.setHtml(QString::fromUtf8(html));
    QVERIFY2(loading.toPlainText().startsWith(u"a    b"_s), "the fixture no longer shows a loaded style sheet");

    // Without the sheet the run of blanks collapses to one, which is how the test sees that it was
    // not read.
    QCOMPARE(HtmlText::plainText(html).left(3), u"a b"_s);
    DetectService detector = service();
    const std::optional<DetectedContent> content =
        DetectedContent::richText(PasteboardItem::withData({{PasteboardType::html(), html}}), detector);
    QVERIFY(content);
    // The payload is the HTML as offered, with its references still in it.
    QCOMPARE(describe(*content), u"richText:"_s + QString::fromUtf8(html));
}

void TestDetection::clearFormattingRewritesTheClipboardOnlyWhenAsked()
{
    // The settings live in a file under the test's own folder, so the first call below runs with
    // the default value.
    PlainTextSettings settings(Toolcrate::UserDefaults(m_folder->root() + u"/defaults.conf"_s));
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(u"before"_s);

    PlainTextService::clearFormatting(u"plain"_s, settings);
    // The default leaves the clipboard alone.
    QCOMPARE(clipboard->text(), u"before"_s);

    settings.setClearClipboardFormatting(true);
    PlainTextService::clearFormatting(u"plain"_s, settings);
    // The clipboard owns this object, so it must not be deleted here.
    const QMimeData* data = clipboard->mimeData();
    QVERIFY(data);
    QCOMPARE(data->text(), u"plain"_s);
    // The marker goes out with the text. The X11 tests expect RuleChecker to refuse a pasteboard
    // that carries it, which keeps the program from capturing its own write.
    QCOMPARE(data->data(u"com.quietmill42.fromClipnest"_s), "1"_ba);
    QVERIFY(!data->hasHtml());
}

// Creates the application object that QGuiApplication::clipboard needs, then runs the slots.
QTEST_MAIN(TestDetection)
#include "TestDetection.moc"
