// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/capture/ClipboardManager.h"
#include "Clipnest/capture/DetectService.h"
#include "Clipnest/enrichment/BookmarkService.h"
#include "Clipnest/enrichment/CloudDriveService.h"
#include "Clipnest/enrichment/ImageService.h"
#include "Clipnest/enrichment/ItemMetaService.h"
#include "Clipnest/enrichment/LinkService.h"
#include "Clipnest/model/Database.h"
#include "Clipnest/model/StoredClip.h"
#include "Clipnest/paste/PasteStackManager.h"
#include "Clipnest/paste/TransformManager.h"
#include "Clipnest/paste/TransformService.h"
#include "Platform/base/NotificationCenter.h"
#include "Platform/pasteboard/MemoryPasteboard.h"
#include "Platform/script/Script.h"
#include "Platform/store/Context.h"
#include "Snugstore/Storage.h"
#include "support/CaptureParts.h"
#include "support/LogLines.h"
#include "support/RecordingPasting.h"
#include "support/SmallDisk.h"
#include "support/StoreFixture.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QThreadPool>

#include <atomic>
#include <condition_variable>
#include <mutex>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using namespace Clipnest;
using Platform::PasteboardItem;
using Platform::PasteboardType;

namespace
{

// Drives ClipboardManager over an in-memory pasteboard and a real store, and checks what gets
// stored, sounded, recorded or passed on elsewhere. init() fills m_collaborators, and a case
// adjusts them before its first call of manager(), which builds the poll from them and takes a
// baseline tick. copy() then writes the pasteboard, ticks once and waits for the poll's queue,
// while clips() reads the store back in row order. File sizes, pictures and rewritten texts can
// arrive later, so cases wait for them, and cleanup() drains that work before the store goes.
PasteboardItem textItem(const QString& text)
{
    return PasteboardItem::withData({{PasteboardType::string(), text.toUtf8()}});
}

// The path becomes an encoded URL, so a blank in a name such as "file 3.txt" goes onto the
// pasteboard as %20, and a reader has to decode it to get the path back.
PasteboardItem fileItem(const QString& path)
{
    return PasteboardItem::withData({{PasteboardType::fileUrl(), QUrl::fromLocalFile(path).toEncoded()}});
}

using Entries = QList<std::pair<QString, QByteArray>>;

// A clip without a string gives an empty entry, so the list has as many entries as there are clips
// and a missing string shows up in a comparison.
QStringList strings(const std::vector<StoredClip>& clips)
{
    QStringList texts;
    for (const StoredClip& clip : clips)
        texts.append(clip.string.value_or(QString()));
    return texts;
}

// The application in front at the start of each case: init() copies it into m_frontmost, and a
// case that needs none in front resets that copy.
const ClipboardApp editor{std::nullopt, u"Editor"_s,
                          QUrl(u"file:///usr/share/applications/org.example.Editor.desktop"_s),
                          u"org.example.Editor"_s};

} // namespace

/// The poll and the writer over the in-memory pasteboard and a real store in a temporary folder.
class TestClipboardManager : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void missingRequiredCollaboratorIsRefused_data();
    void missingRequiredCollaboratorIsRefused();
    void missingOptionalCollaboratorsAreLoggedOnce();
    void contentPresentAtStartIsNotStored();
    void repeatsAreDroppedButStillSound_data();
    void repeatsAreDroppedButStillSound();
    void rejectedChangeIsConsumed();
    void noItemsLeftStoresNothingButRecordsTheApp();
    void openPasteStackTakesTheCopy();
    void plainTextModeRewritesTheClipboardAfterDetection();
    void copyWithoutAnApplicationIsKept();
    void closeCopiesAreEachCaptured();
    void copiesDuringAPauseStayOut();
    void copiesBecomeStackEntries_data();
    void copiesBecomeStackEntries();
    void writesEachKind_data();
    void writesEachKind();
    void severalFilesMakeOneClipWithTenBookmarks();
    void collectionAndName();
    void handedInContentComesFromThisProgramWhenNoneIsFront();
    void copiedPictureIsDecodedForItsFileAndText();
    void newClipTransformRewritesTheText_data();
    void newClipTransformRewritesTheText();
    void resultForADeletedClipChangesNothing();
    void clipsWaitForAFullDiskAndAreWrittenLater_data();
    void clipsWaitForAFullDiskAndAreWrittenLater();

private:
    ClipboardManager& manager();
    void copy(QList<PasteboardItem> items);
    std::vector<StoredClip> clips();

    // The manager works with pointers to the objects declared above it. Members are destroyed in
    // reverse order, so it goes before them even if cleanup() has not reset it.
    std::unique_ptr<StoreFixture> m_data;
    std::unique_ptr<Platform::MemoryPasteboard> m_pasteboard;
    std::unique_ptr<DetectService> m_detect;
    std::unique_ptr<ItemMetaService> m_itemMeta;
    std::unique_ptr<BookmarkService> m_bookmarks;
    std::unique_ptr<ClipboardManager> m_manager;
    // Handed over when manager() builds the poll, so a case has to change it before that. What
    // must change later goes through a callback that reads a variable at each call, as currentApp
    // does with m_frontmost.
    ClipboardManager::Collaborators m_collaborators;
    std::optional<ClipboardApp> m_frontmost;
    std::atomic_int m_sounds = 0;
    std::atomic_int m_shakes = 0;
    QList<ClipboardApp> m_recorded;
    // Read by isAppAllowed at each call, so a case can switch it between two ticks of the same
    // manager.
    bool m_appAllowed = true;
};

void TestClipboardManager::init()
{
    // A case's own collaborators (paste stacks, rewrites) die with it.
    m_collaborators = {};
    m_data = std::make_unique<StoreFixture>(Database::Options{.saveDelay = 10ms},
                                            StoreFixture::Layout{.storesInRoot = true});
    m_pasteboard = std::make_unique<Platform::MemoryPasteboard>();
    // The first callback answers false, which leaves plain-text mode off. The case for that mode
    // builds its own detector, with a first callback that answers true.
    m_detect = std::make_unique<DetectService>(
        *m_pasteboard, DetectService::Collaborators{[] { return false; }, [] { return QSet<ItemType>(); }});
    // Their stores lie in the temporary data folder.
    m_itemMeta = std::make_unique<ItemMetaService>();
    m_bookmarks = std::make_unique<BookmarkService>();
    m_frontmost = editor;
    m_sounds = 0;
    m_shakes = 0;
    m_recorded.clear();
    m_appAllowed = true;

    // This replaces the whole set, so it has to come before the single assignments below, which
    // override some of the required parts and add optional ones.
    m_collaborators = requiredCaptureParts(*m_pasteboard, *m_detect, m_data->database);
    m_collaborators.currentApp = [this] { return m_frontmost; };
    m_collaborators.isAppAllowed = [this](const ClipboardApp&) { return m_appAllowed; };
    // A case can have an item refused by its text alone. An item without a string, such as a bare
    // picture, counts as an empty text and passes.
    m_collaborators.isItemAllowed = [](const PasteboardItem& item) {
        return !item.string().value_or(QString()).contains(u"secret"_s);
    };
    m_collaborators.recordApp = [this](const ClipboardApp& app) { m_recorded.append(app); };
    m_collaborators.playSound = [this] { ++m_sounds; };
    m_collaborators.shakeTrayIcon = [this] { ++m_shakes; };
    m_collaborators.itemMeta = m_itemMeta.get();
    m_collaborators.bookmarks = m_bookmarks.get();
    m_collaborators.fileSize = [](const QUrl& url) { return QFileInfo(url.toLocalFile()).size(); };
}

// The order matters. The poll's queue is drained first, since a copy still in it can start work on
// the thread pool; then the pool, then the events waiting for the main thread. Only after that may
// the manager go, and the store last. A case that never called manager() has no queue to wait for.
void TestClipboardManager::cleanup()
{
    if (m_manager)
        m_manager->waitForQueue();
    QThreadPool::globalInstance()->waitForDone(); // enrichment still writing into this test's store
    QCoreApplication::processEvents();            // the shakes still on their way to the main thread
    m_manager.reset();
    m_data.reset();
}

// Builds the manager at the first call and returns the same one until m_manager is reset. The
// first tick takes whatever the pasteboard holds as already seen, so content set before the first
// call is not stored, and anything a case wants captured has to come after it.
ClipboardManager& TestClipboardManager::manager()
{
    if (!m_manager) {
        m_manager = ClipboardManager::create(m_collaborators).value();
        m_manager->tick(); // the baseline
        m_manager->waitForQueue();
    }
    return *m_manager;
}

// One call stands for one copy by the user, however many items it has. When it returns, the poll
// has dealt with the change, but work it handed to the store or the thread pool may still be
// running, which is why some cases wait again for a value.
void TestClipboardManager::copy(QList<PasteboardItem> items)
{
    ClipboardManager& poll = manager(); // its baseline comes first
    m_pasteboard->setItems(std::move(items));
    poll.tick();
    manager().waitForQueue();
}

// Needs an open store: backgroundContext() is null while the store is refused, as the case with
// the read-only folder checks. Draining the poll's queue first makes sure that a copy just taken
// has been handed to the store before the fetch.
std::vector<StoredClip> TestClipboardManager::clips()
{
    manager().waitForQueue();
    std::vector<StoredClip> result;
    const auto context = m_data->database.backgroundContext();
    context->performAndWait([&] {
        Platform::FetchRequest request(StoredClip::entityName);
        // A fetch that fails reads as an empty store here.
        for (const auto& object : context->fetch(request).value_or(std::vector<Platform::ManagedObject>()))
            result.push_back(StoredClip::fromObject(object));
    });
    // The request asks for no order, while the cases pick clips by position. Sorting by row number
    // puts the clip stored first at index 0 and the newest at back().
    std::sort(result.begin(), result.end(),
              [](const auto& a, const auto& b) { return a.objectId.row < b.objectId.row; });
    return result;
}

// Each row takes away one required part and gives the field name that the error has to end with.
void TestClipboardManager::missingRequiredCollaboratorIsRefused_data()
{
    using Clear = std::function<void(ClipboardManager::Collaborators&)>;
    QTest::addColumn<Clear>("clear");
    QTest::addColumn<QString>("named");
    QTest::newRow("no pasteboard") << Clear([](auto& c) { c.pasteboard = nullptr; }) << u"pasteboard"_s;
    QTest::newRow("no detector") << Clear([](auto& c) { c.detectService = nullptr; }) << u"detectService"_s;
    QTest::newRow("no store") << Clear([](auto& c) { c.database = nullptr; }) << u"database"_s;
    QTest::newRow("no application rule") << Clear([](auto& c) { c.isAppAllowed = {}; }) << u"isAppAllowed"_s;
    QTest::newRow("no copy rule") << Clear([](auto& c) { c.isPasteboardAllowed = {}; }) << u"isPasteboardAllowed"_s;
    QTest::newRow("no item rule") << Clear([](auto& c) { c.isItemAllowed = {}; }) << u"isItemAllowed"_s;
}

void TestClipboardManager::missingRequiredCollaboratorIsRefused()
{
    using Clear = std::function<void(ClipboardManager::Collaborators&)>;
    QFETCH(Clear, clear);
    QFETCH(QString, named);
    // Only this copy loses a part. m_collaborators stays whole, so the last check shows that the
    // same set is accepted once the part is there again.
    ClipboardManager::Collaborators collaborators = m_collaborators;
    clear(collaborators);
    const auto created = ClipboardManager::create(std::move(collaborators));
    QVERIFY(!created);
    QVERIFY2(created.error().endsWith(named), qPrintable(created.error()));
    QVERIFY(ClipboardManager::create(m_collaborators));
}

void TestClipboardManager::missingOptionalCollaboratorsAreLoggedOnce()
{
    // The log has to be listening before create(), or a line written during creation would be lost
    // to the count.
    LogLines log("clipnest.capture");
    ClipboardManager::Collaborators collaborators = m_collaborators;
    collaborators.playSound = {};
    const auto created = ClipboardManager::create(std::move(collaborators));
    QVERIFY(created);
    (*created)->tick();
    (*created)->tick();
    (*created)->waitForQueue();
    // The line has to name the absent part, and neither of the two ticks may add another one.
    QCOMPARE(log.lines().size(), 1);
    QVERIFY2(log.lines().constFirst().contains(u"playSound"_s), qPrintable(log.lines().constFirst()));
    // init() sets fileSize, so naming it would mean that the line lists optional parts whether or
    // not they are missing.
    QVERIFY(!log.lines().constFirst().contains(u"fileSize"_s));
}

void TestClipboardManager::contentPresentAtStartIsNotStored()
{
    // On the pasteboard before manager() is first called, so the baseline tick takes it as seen.
    // The extra tick below shows that it stays seen, and the copy after that shows that the next
    // change is stored.
    m_pasteboard->setItems({textItem(u"there before"_s)});
    manager();
    QCOMPARE(clips().size(), 0u);
    manager().tick();
    QCOMPARE(clips().size(), 0u);

    copy({textItem(u"first copy"_s)});
    QCOMPARE(clips().size(), 1u);
    QCOMPARE(clips()[0].string, u"first copy"_s);
    QCOMPARE(m_recorded, QList<ClipboardApp>{editor});
}

void TestClipboardManager::repeatsAreDroppedButStillSound_data()
{
    QTest::addColumn<QList<QStringList>>("copies"); // each copy is one pasteboard write of these items
    QTest::addColumn<QStringList>("stored");
    QTest::newRow("same text twice") << QList<QStringList>{{u"A"_s}, {u"A"_s}} << QStringList{u"A"_s};
    // A repeat is measured against the clip just before it, not against the whole store: the
    // second A follows B and is kept, so three copies make three clips.
    QTest::newRow("A, B, A") << QList<QStringList>{{u"A"_s}, {u"B"_s}, {u"A"_s}} << QStringList{u"A"_s, u"B"_s, u"A"_s};
    QTest::newRow("two equal items in one write") << QList<QStringList>{{u"A"_s, u"A"_s}} << QStringList{u"A"_s};
}

void TestClipboardManager::repeatsAreDroppedButStillSound()
{
    QFETCH(QList<QStringList>, copies);
    QFETCH(QStringList, stored);
    for (const QStringList& texts : copies) {
        QList<PasteboardItem> items;
        for (const QString& text : texts)
            items.append(textItem(text));
        copy(items);
    }
    QCOMPARE(strings(clips()), stored);
    // Sounds go by copies, not by stored clips: A twice stores one clip but sounds twice, while
    // two equal items in one write sound once. The sound has been played once the queue is
    // drained; the shake arrives through the main thread's events and is waited for.
    QCOMPARE(m_sounds.load(), int(copies.size()));
    QTRY_COMPARE(m_shakes.load(), int(copies.size()));
}

void TestClipboardManager::rejectedChangeIsConsumed()
{
    // The baseline is taken while the application is still allowed, so the refusal below meets a
    // real change and not the first look at the pasteboard.
    manager();
    m_appAllowed = false;
    copy({textItem(u"from a password manager"_s)});
    manager().tick();
    m_appAllowed = true;
    manager().tick(); // the count has not moved since: nothing to look at
    QCOMPARE(clips().size(), 0u);
    QCOMPARE(m_sounds.load(), 0);
    QVERIFY(m_recorded.isEmpty());

    // The same text again is a new pasteboard write, so the count moves. The refused copy left no
    // clip behind, so this one is not dropped as a repeat either.
    copy({textItem(u"from a password manager"_s)});
    QCOMPARE(clips().size(), 1u);
}

void TestClipboardManager::copyWithoutAnApplicationIsKept()
{
    // The owner's application first, then the one in front, then the unknown one: no copy goes for want of one.
    const ClipboardApp terminal{std::nullopt, u"Terminal"_s, QUrl(u"file:///usr/bin/terminal"_s), u"terminal"_s};
    // Window 7 belongs to the terminal; any other number falls back to the application in front
    // and then to the unknown one. The three copies below take one branch each, in that order.
    m_collaborators.sourceApp = [this, terminal](quint32 ownerWindow) {
        return ownerWindow == 7 ? terminal : m_frontmost.value_or(ClipboardApp::unknownApp());
    };
    m_pasteboard->setOwnerWindow(7);
    copy({textItem(u"from the owner"_s)});
    m_pasteboard->setOwnerWindow(0);
    copy({textItem(u"from the window in front"_s)});
    m_frontmost.reset();
    copy({textItem(u"from nowhere known"_s)});
    const std::vector<StoredClip> stored = clips();
    QCOMPARE(stored.size(), 3u);
    QCOMPARE(stored[0].appName, terminal.name);
    QCOMPARE(stored[1].appName, editor.name);
    QCOMPARE(stored[2].appName, ClipboardApp::unknownApp().name);
    QCOMPARE(stored[2].appBundleId, u"unknown"_s);
}

void TestClipboardManager::closeCopiesAreEachCaptured()
{
    // No ticks by hand: the pasteboard's own change reports drive the checks between the timer's.
    manager().start();
    // Five copies 150 ms apart take 750 ms, while the timer ticks every 500 ms. Ticks alone would
    // see only one or two of them, so the full list shows that the change reports trigger checks
    // too.
    const QStringList texts = {u"one"_s, u"two"_s, u"three"_s, u"four"_s, u"five"_s};
    for (const QString& text : texts) {
        m_pasteboard->setItems({textItem(text)});
        QTest::qWait(150);
    }
    QStringList stored;
    (void)QTest::qWaitFor([&] { return (stored = strings(clips())) == texts; }, 3000); // compared below
    QCOMPARE(stored, texts);

    // A burst is read a bounded number of times, and its last content is kept.
    int reads = 0;
    QElapsedTimer burst;
    burst.start();
    for (int i = 0; i < 300; ++i) {
        // The item hands out its bytes through a callback, so each read by the poll can be
        // counted. It holds i by value, so a late read still gets the text of its own copy and not
        // that of a later turn.
        m_pasteboard->setItems({PasteboardItem({PasteboardType::string()},
                                               [&reads, i](const PasteboardType&) -> std::optional<QByteArray> {
                                                   ++reads; // on the poll's queue only
                                                   return QByteArray("burst ") + QByteArray::number(i);
                                               })});
        QTest::qWait(1);
    }
    const qint64 burstMs = burst.elapsed();
    QTRY_COMPARE(clips().back().string, u"burst 299"_s);
    // The poll is stopped and its queue drained before the count is looked at, because reads is a
    // plain int that the queue writes. The callbacks also hold it by reference, so no read may
    // come after this case ends.
    manager().stop();
    manager().waitForQueue();
    // At most one read per interval and one per timer tick, with some slack for a loaded machine.
    const qint64 bound = burstMs / ClipboardManager::burstInterval.count() + burstMs / 500 + 5;
    QVERIFY2(reads <= bound, qPrintable(u"%1 reads in %2 ms"_s.arg(reads).arg(burstMs)));
}

void TestClipboardManager::noItemsLeftStoresNothingButRecordsTheApp()
{
    copy({textItem(u"my secret"_s)});
    QCOMPARE(clips().size(), 0u);
    QCOMPARE(m_sounds.load(), 0);
    // The application rule let the copy through and only the item rule refused its text, so the
    // application is still recorded. When the application itself is refused, as in
    // rejectedChangeIsConsumed, nothing is.
    QCOMPARE(m_recorded, QList<ClipboardApp>{editor});
}

void TestClipboardManager::openPasteStackTakesTheCopy()
{
    RecordingPasting pasting;
    PasteStackManager stacks(pasting, [] { return Preference::defaults(); }, {});
    stacks.setSelectedStack(stacks.stacks().first());
    stacks.setActive(true);
    // While isCollecting answers true, a copy goes to add and skips the usual path: no clip, no
    // sound and no recorded application, as the checks below show. Both callbacks hold the local
    // stacks by reference.
    m_collaborators.pasteStacks = {
        .isCollecting = [&stacks] { return stacks.isActive(); },
        .add = [&stacks](QList<PasteStack::Item> entries) { stacks.addCopiedItems(std::move(entries)); }};
    copy({textItem(u"for the stack"_s)});
    QTRY_COMPARE(stacks.selectedStack()->items().size(), 1);
    QCOMPARE(stacks.selectedStack()->items().first().text, u"for the stack"_s);
    QCOMPARE(clips().size(), 0u);
    QCOMPARE(m_sounds.load(), 0);
    QVERIFY(m_recorded.isEmpty());
}

void TestClipboardManager::plainTextModeRewritesTheClipboardAfterDetection()
{
    m_detect = std::make_unique<DetectService>(
        *m_pasteboard, DetectService::Collaborators{[] { return true; }, [] { return QSet<ItemType>(); }});
    // The detector made by init() was destroyed by the assignment above, so the pointer has to
    // follow the new one before copy() builds the manager.
    m_collaborators.detectService = m_detect.get();
    QStringList rewritten;
    m_collaborators.clearFormatting = [&rewritten](const QString& text) { rewritten << text; };

    copy({PasteboardItem::withData({{PasteboardType::html(), "<b>bold</b>"}, {PasteboardType::string(), "bold"}})});
    // The copy carries HTML beside its string, so clearFormatting is called once, with the plain
    // string. The clip is stored once as well: taking the formatting off does not add a second
    // one.
    QCOMPARE(rewritten, QStringList{u"bold"_s});
    QCOMPARE(clips().size(), 1u);
    QCOMPARE(clips()[0].string, u"bold"_s);

    // A plain copy has no formatting to take off.
    copy({textItem(u"plain"_s)});
    QCOMPARE(rewritten, QStringList{u"bold"_s});
}

void TestClipboardManager::copiesBecomeStackEntries_data()
{
    // A real picture of 3×2 pixels, since an entry gets an image only from data that decodes. The
    // row with "junk" under the same type gets no entry at all, not an entry with an empty
    // picture.
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");

    QTest::addColumn<QList<PasteboardItem>>("items");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<bool>>("images");
    QTest::newRow("text") << QList{PasteboardItem::withData({{PasteboardType::string(), "hello"}})}
                          << QStringList{u"hello"_s} << QList<bool>{false};
    QTest::newRow("rich text keeps only its string")
        << QList{PasteboardItem::withData(
               {{PasteboardType::html(), "<b>bold</b>"}, {PasteboardType::string(), "bold"}})}
        << QStringList{u"bold"_s} << QList<bool>{false};
    QTest::newRow("image with its text") << QList{PasteboardItem::withData(
                                                {{PasteboardType::png(), png}, {PasteboardType::string(), "caption"}})}
                                         << QStringList{u"caption"_s} << QList<bool>{true};
    // An entry with a picture and no string has a null text, which compares equal to the empty one
    // expected here.
    QTest::newRow("image alone") << QList{PasteboardItem::withData({{PasteboardType::png(), png}})}
                                 << QStringList{QString()} << QList<bool>{true};
    QTest::newRow("broken image data is no image")
        << QList{PasteboardItem::withData({{PasteboardType::png(), "junk"}})} << QStringList{} << QList<bool>{};
    // A file gives no entry even though its path is also there as a string, so the path must not
    // slip in as copied text.
    QTest::newRow("a file") << QList{PasteboardItem::withData({{PasteboardType::fileUrl(), "file:///tmp/a.txt"},
                                                               {PasteboardType::string(), "/tmp/a.txt"}})}
                            << QStringList{} << QList<bool>{};
    QTest::newRow("two files") << QList{PasteboardItem::withData({{PasteboardType::fileUrl(), "file:///tmp/a"}}),
                                        PasteboardItem::withData({{PasteboardType::fileUrl(), "file:///tmp/b"}})}
                               << QStringList{} << QList<bool>{};
    QTest::newRow("two texts in one copy") << QList{PasteboardItem::withData({{PasteboardType::string(), "a"}}),
                                                    PasteboardItem::withData({{PasteboardType::string(), "b"}})}
                                           << QStringList{u"a"_s, u"b"_s} << QList<bool>{false, false};
    QTest::newRow("other data") << QList{PasteboardItem::withData({{PasteboardType(u"com.example.custom"_s), "x"}})}
                                << QStringList{} << QList<bool>{};
    // The ü and the ß take two bytes each in UTF-8, so a line has 29 characters in 31 bytes and
    // the whole text 87,000 characters in 93,000 bytes. A text cut short or counted in the wrong
    // unit fails the comparison.
    const QByteArray longText = QByteArray("a line of a long text, Grüße\n").repeated(3000);
    QTest::newRow("a long text") << QList{PasteboardItem::withData({{PasteboardType::string(), longText}})}
                                 << QStringList{QString::fromUtf8(longText)} << QList<bool>{false};
}

void TestClipboardManager::copiesBecomeStackEntries()
{
    QFETCH(QList<PasteboardItem>, items);
    QFETCH(QStringList, texts);
    QFETCH(QList<bool>, images);
    QStringList madeTexts;
    QList<bool> madeImages;
    m_pasteboard->setItems(items); // pictures are read from the pasteboard, as the poll's are
    // manager() is first called here, after the items were set, so its baseline tick passes over
    // them. The detections are then asked for directly, without a poll step or a paste stack in
    // between.
    for (const PasteStack::Item& item : ClipboardManager::stackEntries(manager().detections(items))) {
        madeTexts.append(item.text);
        madeImages.append(item.image.has_value());
    }
    QCOMPARE(madeTexts, texts);
    QCOMPARE(madeImages, images);
}

void TestClipboardManager::copiesDuringAPauseStayOut()
{
    manager().start();
    QVERIFY(manager().isRunning());
    manager().stop();
    m_pasteboard->setItems({textItem(u"copied while paused"_s)});
    m_pasteboard->setItems({textItem(u"last one while paused"_s)});
    // Two poll intervals give a timer that was still running time to tick at least once, so an
    // empty store shows that stop() took hold.
    QTest::qWait(2 * int(ClipboardManager::pollInterval.count()));
    QCOMPARE(clips().size(), 0u);

    // Starting again has to take the pasteboard's present content as seen. Otherwise the last text
    // copied during the pause would be stored at the first tick, which the second wait gives time
    // to happen.
    manager().start();
    QTest::qWait(2 * int(ClipboardManager::pollInterval.count()));
    QCOMPARE(clips().size(), 0u);
    m_pasteboard->setItems({textItem(u"after the pause"_s)});
    QTRY_COMPARE(clips().size(), 1u);
    QCOMPARE(clips()[0].string, u"after the pause"_s);
    manager().stop();
}

void TestClipboardManager::writesEachKind_data()
{
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<QString>("itemType");
    QTest::addColumn<QString>("string");
    QTest::addColumn<QString>("pbType");

    const QString string = PasteboardType::string().identifier();
    QTest::newRow("text") << Entries{{string, "plain words"}} << u"Text"_s << u"plain words"_s << string;
    QTest::newRow("colour keeps its text") << Entries{{string, "#A1b2C3"}} << u"Color"_s << u"#A1b2C3"_s << string;
    QTest::newRow("link") << Entries{{string, "https://example.org/a?b=1"}} << u"Link"_s
                          << u"https://example.org/a?b=1"_s << string;
    QTest::newRow("emoji") << Entries{{string, "\xF0\x9F\x98\x80"}} << u"Emoji"_s << u"\U0001F600"_s << string;
    QTest::newRow("rich text keeps the plain text")
        << Entries{{u"public.html"_s, "<b>bold</b> words"}, {string, "bold words"}} << u"Rich Text"_s << u"bold words"_s
        << u"public.html,"_s + string;
    // The types are stored joined by commas, each at the place where it first came: string, extra,
    // string becomes string, extra.
    QTest::newRow("types listed twice are stored once")
        << Entries{{string, "twice"}, {u"org.example.extra"_s, "x"}, {string, "twice"}} << u"Text"_s << u"twice"_s
        << string + u",org.example.extra"_s;
    // Nothing here can be shown as text, so the clip has no string and the data itself is looked
    // up in m_itemMeta by the clip's id.
    QTest::newRow("other data only") << Entries{{u"org.example.private"_s, "opaque bytes"}} << u"Other"_s << QString()
                                     << u"org.example.private"_s;
    const QByteArray longText = QByteArray("a line of a long text, Grüße\n").repeated(3000);
    QTest::newRow("a long text is stored whole")
        << Entries{{string, longText}, {u"org.example.extra"_s, "x"}} << u"Text"_s << QString::fromUtf8(longText)
        << string + u",org.example.extra"_s;
}

void TestClipboardManager::writesEachKind()
{
    QFETCH(Entries, entries);
    QFETCH(QString, itemType);
    QFETCH(QString, string);
    QFETCH(QString, pbType);
    QList<std::pair<PasteboardType, QByteArray>> data;
    for (const auto& [type, bytes] : entries)
        data.append({PasteboardType(type), bytes});
    copy({PasteboardItem::withData(data)});

    const std::vector<StoredClip> stored = clips();
    QCOMPARE(stored.size(), 1u);
    const StoredClip& clip = stored[0];
    QCOMPARE(clip.itemType, itemType);
    QCOMPARE(clip.string.value_or(QString()), string);
    QCOMPARE(clip.pbType, pbType);
    QCOMPARE(clip.appName, editor.name);
    QCOMPARE(clip.appBundleId, editor.bundleId);
    QCOMPARE(clip.appUrl, editor.bundleUrl);
    QCOMPARE(clip.device, u"mac"_s);
    QVERIFY(clip.id && clip.createdAt);
    // Each kind fills a column of its own, so these checks depend on the row; the ones above hold
    // for each kind.
    if (itemType == u"Color"_s)
        QCOMPARE(clip.contentColor, string);
    if (itemType == u"Link"_s)
        QCOMPARE(clip.contentLinkUrl, QUrl(string));
    if (itemType == u"Emoji"_s)
        QCOMPARE(clip.contentEmoji, string);
    if (itemType == u"Rich Text"_s) {
        // Fetches leave the rich-text bytes out; they are read on their own.
        const auto context = m_data->database.backgroundContext();
        QVariant data;
        context->performAndWait(
            [&] { data = context->value(clip.objectId, u"contentRichTextData"_s).value_or(QVariant()); });
        QCOMPARE(data.toByteArray(), QByteArray("<b>bold</b> words"));
    }
    if (itemType == u"Other"_s) {
        // The raw data is kept beside the clip, and its size stands for the clip's size.
        QCOMPARE(clip.contentFileSize, qint64(12));
        // The data is filed under the clip's id in upper case and without braces. Qt writes a UUID
        // in lower case and with braces by default, so without both steps the lookup would miss.
        const QString key = clip.id->toString(QUuid::WithoutBraces).toUpper();
        QCOMPARE(m_itemMeta->data(key, u"org.example.private"_s), QByteArray("opaque bytes"));
    }
}

void TestClipboardManager::severalFilesMakeOneClipWithTenBookmarks()
{
    QStringList paths;
    QList<PasteboardItem> items;
    for (int i = 0; i < 12; ++i) {
        paths.append(QDir(m_data->folder.root()).filePath(u"file %1.txt"_s.arg(i)));
        // The file is closed at the end of each turn of the loop, so its 8 bytes are on disk
        // before the copy below is made.
        QFile file(paths.last());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("contents");
        items.append(fileItem(paths.last()));
    }
    copy(items);
    QCOMPARE(clips().size(), 1u);
    const StoredClip clip = clips()[0];
    QCOMPARE(clip.itemType, u"Multiple Files"_s);
    QCOMPARE(clip.string, paths.join(u'\n'));
    QCOMPARE(clip.contentMFilesArrayUrl, paths.join(u'\n'));
    QCOMPARE(clip.pbType, QString());
    // A clip of several files has neither a size nor a list of pasteboard types; its paths stand
    // in the string and in contentMFilesArrayUrl, one to a line.
    QCOMPARE(clip.contentFileSize, 0);
    for (int i = 0; i < 12; ++i)
        QCOMPARE(m_bookmarks->resolve(QUrl::fromLocalFile(paths[i])).has_value(), i < 10);

    // One file: its size from the detection first, then from the file itself.
    copy({fileItem(paths.first())});
    // The 8 bytes are the length of "contents". The size read from the file can arrive after
    // copy() has returned, so it is waited for.
    QTRY_COMPARE(clips().back().contentFileSize, qint64(8));
    QCOMPARE(clips().back().itemType, u"File"_s);
    QCOMPARE(clips().back().string, paths.first());
    QCOMPARE(clips().back().contentFileUrl, QUrl::fromLocalFile(paths.first()));
}

void TestClipboardManager::collectionAndName()
{
    const Folder shown{QUuid::createUuid(), QDateTime::currentDateTimeUtc(), u"Shown"_s, u"Blue"_s, u"folder"_s, {}};
    const Folder given{QUuid::createUuid(), QDateTime::currentDateTimeUtc(), u"Given"_s, u"Red"_s, u"folder"_s, {}};
    std::optional<Folder> sideWindow;
    // The callback reads the local variable each time it is asked, so setting sideWindow changes
    // the answer for later copies without a new manager.
    m_collaborators.preferredFolder = [&] { return sideWindow; };

    copy({textItem(u"no collection"_s)});
    QCOMPARE(clips().size(), 1u); // written, with the side window's state of that moment
    sideWindow = shown;
    copy({textItem(u"into the shown one"_s)});
    // The side window still shows the other collection at this point, so the third clip proves
    // that a collection handed in wins over it. A copy has no name; only addItem gives one.
    manager().addItem({}, u"given wins"_s, given, u"A name"_s);

    const std::vector<StoredClip> stored = clips();
    QCOMPARE(stored.size(), 3u);
    QCOMPARE(stored[0].collectionId, std::nullopt);
    QCOMPARE(stored[1].collectionId, shown.id);
    QCOMPARE(stored[2].collectionId, given.id);
    QCOMPARE(stored[2].name, u"A name"_s);
    QCOMPARE(stored[1].name, std::nullopt);
}

void TestClipboardManager::handedInContentComesFromThisProgramWhenNoneIsFront()
{
    m_frontmost.reset();
    manager().addItem({}, u"recognised on screen"_s);
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // With both a picture and a text, the picture makes the clip and the text is dropped. With
    // neither, as in the next call, no clip is made, so three calls leave two clips.
    manager().addItem(picture, u"ignored beside a picture"_s);
    manager().addItem({}, {}); // neither: nothing

    const std::vector<StoredClip> stored = clips();
    QCOMPARE(stored.size(), 2u);
    QCOMPARE(stored[0].appName, u"Clipnest"_s);
    QCOMPARE(stored[0].string, u"recognised on screen"_s);
    QCOMPARE(stored[1].itemType, u"Image"_s);
    QCOMPARE(stored[1].contentImageWidth, 40);
    QCOMPARE(stored[1].contentImageHeight, 30);
    // Handed-in content does not count as a copy from an application, so recordApp is not called
    // for it.
    QVERIFY(m_recorded.isEmpty());
}

void TestClipboardManager::copiedPictureIsDecodedForItsFileAndText()
{
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");

    CloudDriveService cloud([] { return std::nullopt; });
    ImageService images(LinkService::makeImagesStorage(), cloud, [] { return false; });
    m_collaborators.images = &images;
    m_collaborators.recognizesTextInImages = [] { return true; };
    // This recogniser answers with the size of the picture it is given, so "40x30" as the clip's
    // string shows that it got the whole decoded picture.
    m_collaborators.recognizeText = [](const QImage& image) -> std::optional<QString> {
        return u"%1x%2"_s.arg(image.width()).arg(image.height());
    };

    copy({PasteboardItem::withData({{PasteboardType::png(), png}})});
    // The file and the text are added after the clip itself, so both are waited for. Until then
    // the clip exists without them.
    QTRY_VERIFY(clips().at(0).contentImageFileUrl.has_value());
    QTRY_COMPARE(clips().at(0).string, u"40x30"_s);
    const QImage stored(clips().at(0).contentImageFileUrl->toLocalFile());
    QCOMPARE(stored.size(), QSize(40, 30));
    QCOMPARE(stored.pixel(0, 0), QColor(Qt::blue).rgb());

    // Its header reads but its pixels do not: the clip keeps the size it claims, without a file or a text.
    copy({PasteboardItem::withData({{PasteboardType::png(), png.chopped(20)}})});
    // That nothing was added cannot be waited for as a value can, so the pool has to finish first.
    // Checking earlier would pass merely because the work had not run yet.
    QThreadPool::globalInstance()->waitForDone();
    QCOMPARE(images.save(QImage(), QUuid()), std::nullopt); // runs after the service's earlier work
    QCOMPARE(clips().size(), 2u);
    QCOMPARE(clips().at(1).itemType, u"Image"_s);
    QCOMPARE(clips().at(1).contentImageWidth, 40);
    QCOMPARE(clips().at(1).contentImageFileUrl, std::nullopt);
    QCOMPARE(clips().at(1).string.value_or(QString()), QString());
    m_manager.reset(); // before the service it borrows
}

void TestClipboardManager::newClipTransformRewritesTheText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("a short text") << u"make me loud"_s;
    // 30 characters repeated 3000 times make 90,000, so the rewrite is also tried on a text far
    // longer than the first row's.
    QTest::newRow("a long text") << u"make me loud, line after line\n"_s.repeated(3000);
}

void TestClipboardManager::newClipTransformRewritesTheText()
{
    QFETCH(QString, text);
    TransformService service(std::make_unique<Platform::Script>());
    TransformManager transforms(service);
    // Uppercase alone is set to run on new clips and all others are switched off, so a changed
    // text can come from no other transform.
    std::vector<Transform> list = TransformManager::defaultTransforms();
    for (Transform& transform : list)
        transform.applyNewClip = transform.builtIn == BuiltInTransform::uppercase;
    transforms.setTransforms(list);
    m_collaborators.transforms = &transforms;

    copy({textItem(text)});
    // The rewrite can finish after copy() has returned, so the new text is waited for.
    QTRY_COMPARE(clips().at(0).string, text.toUpper());
    QCOMPARE(clips()[0].itemType, u"Text"_s);
}

void TestClipboardManager::resultForADeletedClipChangesNothing()
{
    // The file size arrives only after the clip is gone.
    std::mutex mutex;
    std::condition_variable released;
    bool deleted = false;
    std::atomic_bool asked = false;
    // Holds the size lookup until the case sets deleted, so the clip can be removed while its size
    // is still being asked for. The flag is tested under the lock, so it does not matter whether
    // the notification comes before or after the wait begins.
    m_collaborators.fileSize = [&](const QUrl&) {
        asked = true;
        std::unique_lock lock(mutex);
        released.wait(lock, [&] { return deleted; });
        return qint64(4096);
    };
    const QString path = QDir(m_data->folder.root()).filePath(u"soon gone.txt"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    copy({fileItem(path)});
    // copy() waits for the poll's queue, so its return here shows that the held lookup does not
    // block that queue. The clip also gives a neighbour that the late size must not touch.
    copy({textItem(u"stays"_s)});
    // Removing the clip before the lookup has begun would test something else, so the case waits
    // until the callback has been entered.
    QTRY_VERIFY(asked.load());
    QCOMPARE(clips().size(), 2u);

    const auto context = m_data->database.backgroundContext();
    context->performAndWait([&] { QVERIFY(context->remove(clips()[0].objectId)); });
    {
        // The flag changes under the mutex that the waiting callback holds while testing it, so
        // the notification cannot fall between its test and its sleep.
        std::lock_guard lock(mutex);
        deleted = true;
    }
    released.notify_all();
    // The late 4096 has to be delivered before the store is read. The callback also uses the
    // mutex, the condition and the flag by reference, so it has to be done before they go out of
    // scope.
    QThreadPool::globalInstance()->waitForDone();

    const std::vector<StoredClip> stored = clips();
    QCOMPARE(stored.size(), 1u);
    QCOMPARE(stored[0].string, u"stays"_s);
    // A size of 0 shows that the 4096 meant for the deleted clip did not land on the one that is
    // left.
    QCOMPARE(stored[0].contentFileSize, 0);
}

// readOnly picks the way in which writing fails; hasStore says whether a clip from before the
// trouble is there and has to come first in the final list.
void TestClipboardManager::clipsWaitForAFullDiskAndAreWrittenLater_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("hasStore");
    QTest::newRow("a full disk") << false << true;
    // A folder cannot be made read-only under a store open for writing (the kernel refuses the remount), but
    // one can be read-only when the program starts; the store then opens once it may write.
    QTest::newRow("a read-only data folder with the store") << true << true;
    QTest::newRow("a read-only data folder without a store yet") << true << false;
}

void TestClipboardManager::clipsWaitForAFullDiskAndAreWrittenLater()
{
    QFETCH(bool, readOnly);
    QFETCH(bool, hasStore);
    const SmallDisk disk(m_data->folder.root() + u"/small"_s);
    if (!disk.isMounted())
        QSKIP("mounting a tmpfs needs root");
    m_data->reopen({.directory = m_data->folder.root() + u"/small"_s}, {.isSetUp = false});
    m_collaborators.database = &m_data->database;
    // Two of the long clips below fit in the bound (two bytes a character in memory), the third does not.
    const qsizetype length = 600 << 10;
    // 600 << 10 is 614,400 characters, so a clip takes 1,228,800 bytes in memory and the bound is
    // 3,072,000. Two clips make 2,457,600 and fit; a third would make 3,686,400.
    m_collaborators.waitingClipsByteLimit = 5 * length;
    QStringList messages;
    std::mutex mutex;
    const auto observation = Platform::NotificationCenter::defaultCenter().addObserver(
        ClipboardManager::didChangeWaitingClips, nullptr, [&](const Platform::Notification& notification) {
            // The message may be posted from another thread than the test's, so the list is
            // guarded, and told() returns a copy taken under the same lock.
            std::lock_guard lock(mutex);
            messages.append(notification.userInfo.value(u"message"_s).toString());
        });
    const auto told = [&] {
        std::lock_guard lock(mutex);
        return messages;
    };
    // Until the store's queue has run what the copy handed it.
    const auto settle = [this] {
        manager().waitForQueue();
        // While the store is refused there is no context to wait on, and draining the poll's queue
        // is all that can be done.
        if (const auto context = m_data->database.backgroundContext())
            context->performAndWait([] {});
    };
    // Eight characters tell the clips apart: "before the disk filled" becomes "before t", and a
    // failed comparison does not print 614,400 letters.
    const auto texts = [this] {
        QStringList stored;
        for (const StoredClip& clip : clips())
            stored.append(clip.string.value_or(QString()).left(8));
        return stored;
    };

    // What has to stand before the waiting clips at the end; empty if no store existed when the
    // folder became read-only.
    const QStringList before = hasStore ? QStringList{u"before t"_s} : QStringList();
    if (readOnly) {
        // The first clip was stored by an earlier run; this one finds the folder read-only.
        if (hasStore) {
            m_data->database.setup(false);
            copy({textItem(u"before the disk filled"_s)});
            QCOMPARE(texts(), before);
        }
        // The manager holds a pointer to the database, so it goes before reopen() replaces what
        // lies behind it.
        m_manager.reset();
        // refusedStoreCheck sets the database to look again 50 ms after a refusal. The wait for a
        // context further down relies on that, as nothing calls setup() a second time.
        m_data->reopen({.refusedStoreCheck = 50ms, .directory = m_data->folder.root() + u"/small"_s},
                       {.isSetUp = false});
        // The folder turns read-only between reopen() and setup(), so the store is already refused
        // when it is opened and there is no context at all. On the full disk the store is open and
        // only its writes fail.
        disk.setReadOnly(true);
        m_data->database.setup(false);
        QVERIFY(!m_data->database.backgroundContext());
        m_collaborators.database = &m_data->database;
    } else {
        m_data->database.setup(false);
        // Stored while there is still room. It shows that the store works before the disk is
        // filled and gives the clip that the later ones have to follow.
        copy({textItem(u"before the disk filled"_s)});
        QCOMPARE(texts(), QStringList{u"before t"_s});
        disk.fill();
    }
    copy({textItem(QString(length, u'a'))});
    settle();
    QCOMPARE(told().size(), 1);
    QVERIFY2(told().constLast().contains(u"cannot save new clips"_s), qPrintable(told().constLast()));
    copy({textItem(QString(length, u'b'))});
    settle();
    QCOMPARE(told().size(), 1); // still the same trouble: nothing new to tell
    // Past the bound the copy is not kept, and capture pauses until the store takes writes again.
    copy({textItem(QString(length, u'c'))});
    settle();
    QCOMPARE(told().size(), 2);
    QVERIFY2(told().constLast().contains(u"copies are not recorded"_s), qPrintable(told().constLast()));
    // Short enough to fit in the bound, yet not taken: once capture has paused, the size of a copy
    // no longer matters. No further message comes, since the pause has already been told.
    copy({textItem(u"while paused"_s)});
    settle();
    QCOMPARE(told().size(), 2);

    // With room again, the next step writes the waiting clips in their order, and copies are taken again.
    if (readOnly) {
        // The store looks again by itself once the folder can be written.
        disk.setReadOnly(false);
        QTRY_VERIFY(m_data->database.backgroundContext());
    } else {
        disk.makeRoom();
    }
    manager().tick();
    // The third long text and the one copied during the pause are absent: they were never among
    // the waiting clips, and making room does not bring them back. That is also why the message
    // below speaks of 2 clips.
    QCOMPARE(texts(), (before + QStringList{u"aaaaaaaa"_s, u"bbbbbbbb"_s}));
    QCOMPARE(told().size(), 3);
    QVERIFY2(told().constLast().contains(u"the 2 clips"_s), qPrintable(told().constLast()));
    copy({textItem(u"after the room came back"_s)});
    // The pause ends with the written backlog, so this copy goes into the store in the usual way,
    // behind the clips that waited.
    QCOMPARE(texts().constLast(), u"after th"_s);

    // What still waits when the program ends is named in the log.
    if (!readOnly) {
        disk.fill();
        copy({textItem(QString(length, u'd'))});
        settle();
        // Announced before the reset, because the manager logs the line while it is destroyed. Qt
        // Test fails the case if an announced message does not come, so this is a check and not
        // only a way to silence it.
        QTest::ignoreMessage(QtWarningMsg, "Clips that waited for the clip store were not saved: 1");
        m_manager.reset();
    }
}

QTEST_GUILESS_MAIN(TestClipboardManager)
#include "TestClipboardManager.moc"
