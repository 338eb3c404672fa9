// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/capture/DetectService.h"
#include "Clipnest/capture/Detection.h"
#include "Clipnest/capture/IgnoreSettings.h"
#include "Clipnest/capture/RuleChecker.h"
#include "Platform/pasteboard/PasteboardItem.h"
#include "Platform/pasteboard/X11Pasteboard.h"
#include "support/ClipboardPeer.h"
#include "support/TestDataFolder.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using namespace Clipnest;
using Platform::PasteboardItem;
using Platform::PasteboardType;

namespace
{

// Puts data on a real X11 clipboard and follows it through reading, judging and detecting. A
// ClipboardPeer offers bytes under one target, the X11 pasteboard turns them into items,
// RuleChecker decides whether the pasteboard and the item are allowed, and Detection::fromItem
// names the kind. The fixture is rebuilt for each test and row, because the detector is
// constructed on the pasteboard and reads the ignore settings through a callback. The last test
// stops the peer to see how long an owner that does not answer can hold things up.
constexpr auto timeLimit = 400ms;

QByteArray pngBytes()
{
    // The unequal sides of 12 by 7 are compared again after detection, so this size and that check
    // have to change together.
    QImage image(12, 7, QImage::Format_RGB32);
    image.fill(Qt::darkYellow);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

/// Copies made by another application (xclip) read through the X11 pasteboard, then detected and judged as
/// the poll does.
class TestX11Detection : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void detectsWhatAnotherApplicationCopied_data();
    void detectsWhatAnotherApplicationCopied();
    void detectsSeveralFilesAsOne();
    void rejectsMarkedAndIgnoredCopies_data();
    void rejectsMarkedAndIgnoredCopies();
    void stalledOwnerCostsOneTimeLimit();

private:
    // Offers data under a single target and returns the items the pasteboard makes of it.
    QList<PasteboardItem> copy(const QByteArray& target, const QByteArray& data);

    std::unique_ptr<TestDataFolder> m_folder;
    // Handed to the detector by reference, so init() creates it first and cleanup() destroys it
    // last of the three it resets.
    std::unique_ptr<Platform::X11Pasteboard> m_pasteboard;
    std::unique_ptr<DetectService> m_service;
    // Read by the detector's callback and by the RuleChecker of a test. No test changes it, so the
    // rows run with the defaults of a new settings file.
    std::unique_ptr<IgnoreSettings> m_ignore;
    std::unique_ptr<ClipboardPeer> m_peer;
    // The RuleChecker callbacks return its current value; init() restores the defaults, since one
    // test sets ignore words.
    Preference m_preference;
};

void TestX11Detection::init()
{
    m_folder = std::make_unique<TestDataFolder>();
    m_pasteboard = Platform::X11Pasteboard::open(timeLimit);
    // open can return null. Stopping here keeps the line that dereferences m_pasteboard from
    // running.
    QVERIFY(m_pasteboard);
    m_ignore = std::make_unique<IgnoreSettings>(Toolcrate::UserDefaults(m_folder->root() + u"/defaults.conf"_s));
    m_service = std::make_unique<DetectService>(*m_pasteboard,
                                                DetectService::Collaborators{
                                                    .plainText = [] { return false; },
                                                    .ignoredItemTypes = [this] { return m_ignore->ignoreItemTypes(); },
                                                });
    m_preference = Preference::defaults();
    m_peer = std::make_unique<ClipboardPeer>();
}

// Takes things down in order: the peer first, then the detector, then the pasteboard the detector
// was built on. The settings and the folder are left for init() to replace.
void TestX11Detection::cleanup()
{
    m_peer.reset();
    m_service.reset();
    m_pasteboard.reset();
}

QList<PasteboardItem> TestX11Detection::copy(const QByteArray& target, const QByteArray& data)
{
    return m_peer->offerTo(*m_pasteboard, target, data);
}

// Each row gives the X11 target and its bytes, then the kind, the type identifiers and the text
// expected from them. The targets of known formats come back under a "public." identifier.
void TestX11Detection::detectsWhatAnotherApplicationCopied_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<ItemType>("kind");
    QTest::addColumn<QStringList>("types");
    QTest::addColumn<QString>("string");

    QTest::newRow("text") << "UTF8_STRING"_ba
                          << "Grüße aus Köln"_ba << ItemType::text << QStringList{u"public.utf8-plain-text"_s}
                          << u"Grüße aus Köln"_s;
    // HTML offered alone leaves the detection's string empty: no text is derived from the markup.
    QTest::newRow("HTML") << "text/html"_ba
                          << "<p>Hello <b>there</b></p>"_ba << ItemType::richText << QStringList{u"public.html"_s}
                          << QString();
    QTest::newRow("RTF") << "text/rtf"_ba
                         << "{\\rtf1\\ansi Hello}"_ba << ItemType::richText << QStringList{u"public.rtf"_s}
                         << QString();
    QTest::newRow("PNG") << "image/png"_ba << pngBytes() << ItemType::image << QStringList{u"public.png"_s}
                         << QString();
    // The list format ends its lines with CR LF, which must not end up in the file name. The "%20"
    // is a blank, so the path expected later is "report 2026.pdf".
    QTest::newRow("one file") << "text/uri-list"_ba
                              << "file:///tmp/report%202026.pdf\r\n"_ba << ItemType::file
                              << QStringList{u"public.file-url"_s} << QString();
    QTest::newRow("a link") << "UTF8_STRING"_ba
                            << "https://example.org/page"_ba << ItemType::link
                            << QStringList{u"public.utf8-plain-text"_s} << u"https://example.org/page"_s;
    QTest::newRow("a colour") << "UTF8_STRING"_ba
                              << "#1e90ff"_ba << ItemType::color << QStringList{u"public.utf8-plain-text"_s}
                              << u"#1e90ff"_s;
    // A target without a known counterpart keeps its own name as the type identifier.
    QTest::newRow("other data") << "application/x-example"_ba
                                << "\x01\x02\x03"_ba << ItemType::other << QStringList{u"application/x-example"_s}
                                << QString();
}

void TestX11Detection::detectsWhatAnotherApplicationCopied()
{
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, data);
    QFETCH(ItemType, kind);
    QFETCH(QStringList, types);
    QFETCH(QString, string);

    const QList<PasteboardItem> items = copy(target, data);
    QCOMPARE(items.size(), 1);
    // One item never counts as several files, and this holds for the row with a single file too.
    QCOMPARE(Detection::multipleFileUrls(items), std::nullopt);
    RuleChecker rules([this] { return m_preference; }, *m_ignore);
    // With default preferences and settings, both rules have to let these ordinary copies through.
    QVERIFY(rules.isPasteboardAllowed(items));
    QVERIFY(rules.isItemAllowed(items[0]));

    const std::optional<Detection> detection = Detection::fromItem(items[0], *m_service);
    QVERIFY(detection);
    QCOMPARE(detection->content.itemType(), kind);
    QStringList seenTypes;
    for (const PasteboardType& type : detection->pbTypes)
        seenTypes.append(type.identifier());
    QCOMPARE(seenTypes, types);
    QCOMPARE(detection->string, string);

    const DetectedContent& content = detection->content;
    // as returns null for another kind, so each of these checks applies to its own rows. The kind
    // was compared above, so a wrong kind fails there and is not skipped silently.
    if (const auto* rich = content.as<DetectedContent::RichText>())
        QCOMPARE(rich->data, data);
    if (const auto* image = content.as<DetectedContent::Image>())
        QCOMPARE(image->size(), QSize(12, 7));
    if (const auto* file = content.as<DetectedContent::File>())
        QCOMPARE(file->url.toLocalFile(), u"/tmp/report 2026.pdf"_s);
    if (const auto* text = content.as<DetectedContent::Text>())
        QCOMPARE(text->string, string);
    if (kind == ItemType::other) {
        // Data of no known kind is kept as raw data under its own type, and its size is the full
        // three bytes.
        QCOMPARE(detection->meta.map.value(PasteboardType(u"application/x-example"_s)), data);
        QCOMPARE(detection->meta.size, data.size());
    } else {
        // The one offered type is already the content, so it is not stored a second time as raw
        // data.
        QVERIFY(detection->meta.map.isEmpty());
    }
}

void TestX11Detection::detectsSeveralFilesAsOne()
{
    // One target with three lines becomes three items, one per file.
    const QList<PasteboardItem> items = copy("text/uri-list"_ba, "file:///a/one.txt\r\nfile:///b/two%20words.txt\r\n"
                                                                 "file:///c/three.txt\r\n"_ba);
    QCOMPARE(items.size(), 3);
    const std::optional<QList<QUrl>> urls = Detection::multipleFileUrls(items);
    QVERIFY(urls);
    // Built from local paths with a real blank, so the "%20" in the list has to be understood as
    // an encoding.
    QCOMPARE(*urls, (QList<QUrl>{QUrl::fromLocalFile(u"/a/one.txt"_s), QUrl::fromLocalFile(u"/b/two words.txt"_s),
                                 QUrl::fromLocalFile(u"/c/three.txt"_s)}));
    const Detection several = Detection::multipleFiles(*urls);
    QCOMPARE(several.content.itemType(), ItemType::multipleFiles);
    QCOMPARE(several.content.as<DetectedContent::MultipleFiles>()->urls, *urls);
}

// The two flags separate the two rules: the first looks at the pasteboard as a whole, the second
// at the item's text. A row refused by the first still expects the second to allow the item.
void TestX11Detection::rejectsMarkedAndIgnoredCopies_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("pasteboardAllowed");
    QTest::addColumn<bool>("itemAllowed");

    QTest::newRow("a password manager's hint") << "x-kde-passwordManagerHint"_ba
                                               << "secret"_ba << false << true;
    // The literal keeps its embedded NUL, so the data is seven bytes. It must match despite the
    // terminator and the capital S.
    QTest::newRow("a hint with a C string's terminator") << "x-kde-passwordManagerHint"_ba
                                                         << "Secret\0"_ba << false << true;
    // Ten bytes with NULs at both ends and a line break; the word inside still has to be
    // recognised.
    QTest::newRow("a hint with NULs and a line break") << "x-kde-passwordManagerHint"_ba
                                                       << "\0secret\r\n\0"_ba << false << true;
    // The data is empty, so the presence of the type alone is enough to refuse the copy.
    QTest::newRow("the concealed type itself") << "org.nspasteboard.ConcealedType"_ba
                                               << ""_ba << false << true;
    QTest::newRow("the program's own marker") << "com.quietmill42.fromClipnest"_ba
                                              << "1"_ba << false << true;
    QTest::newRow("an ignored type") << "com.agilebits.onepassword"_ba
                                     << "x"_ba << false << true;
    // The ignore words are "PIN, password", separated by a comma; finding one of them in the text
    // refuses the item but not the pasteboard.
    QTest::newRow("an ignore word") << "UTF8_STRING"_ba
                                    << "my PIN is 1234"_ba << true << false;
    // The hint's type alone does not refuse a copy; its value has to say so.
    QTest::newRow("a hint of another kind is kept") << "x-kde-passwordManagerHint"_ba
                                                    << "public"_ba << true << true;
}

void TestX11Detection::rejectsMarkedAndIgnoredCopies()
{
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, data);
    QFETCH(bool, pasteboardAllowed);
    QFETCH(bool, itemAllowed);
    m_preference.ignoreString = u"PIN, password"_s;
    RuleChecker rules([this] { return m_preference; }, *m_ignore);

    const QList<PasteboardItem> items = copy(target, data);
    QCOMPARE(items.size(), 1);
    // Both rules are asked even when the first refuses, so a row shows which of them is
    // responsible.
    QCOMPARE(rules.isPasteboardAllowed(items), pasteboardAllowed);
    QCOMPARE(rules.isItemAllowed(items[0]), itemAllowed);
}

void TestX11Detection::stalledOwnerCostsOneTimeLimit()
{
    // The copy is made while the peer still answers, so the item and its types are known before
    // the owner stops.
    const QList<PasteboardItem> items = copy("image/png"_ba, pngBytes());
    QCOMPARE(items.size(), 1);
    m_peer->stop();
    QElapsedTimer timer;
    timer.start();
    RuleChecker rules([this] { return m_preference; }, *m_ignore);
    // Both rules have to answer from what is already known, as the image data can no longer be
    // fetched.
    QVERIFY(rules.isPasteboardAllowed(items));
    QVERIFY(rules.isItemAllowed(items[0]));
    // The image cannot be read: nothing is recognised and nothing else waits for the stopped owner.
    QCOMPARE(Detection::fromItem(items[0], *m_service), std::nullopt);
    const qint64 elapsed = timer.elapsed();
    // The time is taken before the peer resumes, and the peer resumes before the check, so a
    // failed check does not leave it stopped.
    m_peer->resume();
    // The bound is 400 + 1000 = 1400 ms: the time limit plus a second of allowance.
    QVERIFY2(elapsed < timeLimit.count() + 1000, qPrintable(QString::number(elapsed)));
}

QTEST_MAIN(TestX11Detection)
#include "TestX11Detection.moc"
