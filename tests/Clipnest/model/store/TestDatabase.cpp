// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/model/ClipboardItem.h"
#include "Clipnest/model/Database.h"
#include "Clipnest/model/StoredClip.h"
#include "Clipnest/model/StoredCollection.h"
#include "Platform/base/NotificationCenter.h"
#include "Platform/base/Paths.h"
#include "Platform/cloud/CloudMirror.h"
#include "Platform/store/Context.h"
#include "Platform/store/Store.h"
#include "support/LogLines.h"
#include "support/SmallDisk.h"
#include "support/TestDataFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <atomic>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using namespace Clipnest;

namespace
{

// Gives a clip with a fresh random id and otherwise fixed fields, so two calls with the same text
// differ only in that id. objectId is left unset: a test fills it from what insert returns,
// because existingObject finds a row by it.
StoredClip storedClip(const QString& text)
{
    StoredClip item;
    item.id = QUuid::createUuid();
    item.createdAt = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
    item.itemType = u"Text"_s;
    item.string = text;
    item.appUrl = QUrl(u"file:///usr/share/applications/org.example.Editor.desktop"_s);
    item.appName = u"Editor"_s;
    item.appBundleId = u"org.example.Editor"_s;
    item.device = u"mac"_s;
    return item;
}

/// Counts the notifications of one name while it lives.
class Counter
{
public:
    // The observer captures this, so a Counter has to stay at the address where it was built. It
    // sees only what is posted after its construction, which is why its place within a test
    // decides what is counted.
    explicit Counter(const QString& name)
        : m_observation(Platform::NotificationCenter::defaultCenter().addObserver(
              name, nullptr, [this](const Platform::Notification& n) {
                  // The payload is stored before the count goes up, so a test that has seen the
                  // new count reads the userInfo belonging to it.
                  last = n.userInfo;
                  ++count;
              }))
    {}
    std::atomic_int count = 0;
    QVariantMap last;

private:
    // Declared after count and last on purpose of order: members are initialised in that order, so
    // both are ready before the observer can run, and they are destroyed in reverse, so the
    // observation ends first.
    Platform::NotificationCenter::Observation m_observation;
};

// The corrupt-store test writes here before setup() and relies on Database opening this very name.
// With another name the garbage would go unread and no error would be counted.
QString storeFile()
{
    return QDir(Platform::Paths::dataDir()).filePath(u"Clipnest2.sqlite"_s);
}

} // namespace

// Qt Test runs each private slot as a test, with init() and cleanup() around it. The tests change
// clips through the background context inside performAndWait and watch the effect from outside, by
// counting notifications or log lines, so most of them depend on real time passing.
class TestDatabase : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_folder = std::make_unique<TestDataFolder>(); }
    // Runs after the test function has returned, when its local Database and contexts are already
    // gone, so the folder outlives whatever had files open in it.
    void cleanup() { m_folder.reset(); }
    void roundTripsStoredEntities();
    void debouncedSaveRunsOnceAfterTheLastChange();
    void failedSavesAreLoggedOnce();
    void steadyChangesAreSavedWithinTheMaximumWait();
    void syncSwitchRebuildsOnceAndKeepsUnsavedChanges();
    void deletedClipRunsNoBody();
    void corruptStoreIsKeptAsideWithOneError();

private:
    std::unique_ptr<TestDataFolder> m_folder;
};

void TestDatabase::roundTripsStoredEntities()
{
    Database database({});
    database.setup(false);
    auto context = database.backgroundContext();
    QVERIFY(context);
    StoredClip clip = storedClip(u"hello"_s);
    clip.collectionId = QUuid::createUuid();
    // The space in the path has to survive the way into the store and back as a URL.
    clip.contentLinkImageUrl = QUrl::fromLocalFile(u"/tmp/preview image.png"_s);
    clip.contentImageWidth = 12;
    // Larger than 32 bits can hold (4294967295 at most), so a size narrowed on the way would come
    // back changed.
    clip.contentFileSize = 1234567890123;
    clip.locked = true;
    StoredCollection collection;
    collection.id = QUuid::createUuid();
    collection.name = u"Work"_s;
    // An icon that is present but empty. It must come back as present, since Folder::fromStored
    // accepts an empty icon and refuses a missing one.
    collection.icon = QString();
    collection.color = u"Teal"_s;
    collection.createdAt = QDateTime::fromMSecsSinceEpoch(5, Qt::UTC);
    // A failing QVERIFY or QCOMPARE in here returns from the lambda only. The failure is recorded,
    // but the test function goes on after performAndWait.
    context->performAndWait([&] {
        clip.objectId = *context->insert(StoredClip::entityName, clip.values());
        collection.objectId = *context->insert(StoredCollection::entityName, collection.values());
        // No save has happened yet, so this reads the object as the context holds it.
        QCOMPARE(StoredClip::fromObject(*context->existingObject(clip.objectId)), clip);
        QCOMPARE(StoredCollection::fromObject(*context->existingObject(collection.objectId)), collection);
        const auto record = ClipboardItem::fromStored(clip);
        QVERIFY(record);
        QCOMPARE(record->objectId, std::optional(clip.objectId));
    });
}

void TestDatabase::debouncedSaveRunsOnceAfterTheLastChange()
{
    // The same proportions as in the program (changes 3 s apart, a 5 s delay), on a shorter clock.
    constexpr auto delay = 1000ms;
    Database database({.saveDelay = delay, .enablesSync = {}, .directory = {}});
    database.setup(false);
    auto context = database.backgroundContext();
    Counter saves(Platform::Store::remoteChangeNotification);
    QElapsedTimer sinceSecond;
    context->performAndWait([&] {
        database.performAndSave([&] { (void)context->insert(StoredClip::entityName, storedClip(u"one"_s).values()); });
    });
    // Shorter than the 1000 ms delay, so the second change arrives while the first one's save is
    // still pending.
    QTest::qWait(600);
    context->performAndWait([&] {
        database.performAndSave([&] { (void)context->insert(StoredClip::entityName, storedClip(u"two"_s).values()); });
    });
    sinceSecond.start();
    // Now 1300 ms have passed since the first change but only 700 ms since the second. A delay
    // that did not start again would have saved at 1000 ms.
    QTest::qWait(700); // past the first change's deadline
    QCOMPARE(saves.count.load(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(saves.count.load(), 1, 5000);
    QVERIFY(sinceSecond.elapsed() >= delay.count());
    // Leaves time for a second, trailing save to show itself before the count is checked again.
    QTest::qWait(300);
    QCOMPARE(saves.count.load(), 1);
    context->performAndWait([&] { QVERIFY(!context->hasChanges()); });

    // Nothing to save: asking does nothing.
    database.requestSave();
    QTest::qWait(int(delay.count()) + 300);
    QCOMPARE(saves.count.load(), 1);
}

void TestDatabase::steadyChangesAreSavedWithinTheMaximumWait()
{
    // A change every 300 ms would push a 1 s debounce back for good; the maximum wait still saves.
    Database database({.saveDelay = 1000ms, .saveMaxWait = 1500ms, .enablesSync = {}, .directory = {}});
    database.setup(false);
    auto context = database.backgroundContext();
    Counter saves(Platform::Store::remoteChangeNotification);
    QElapsedTimer sinceFirst;
    sinceFirst.start();
    // Ends at the first save seen; the 4000 ms bound keeps the test from looping for good when
    // none comes.
    while (saves.count.load() == 0 && sinceFirst.elapsed() < 4000) {
        context->performAndWait([&] {
            database.performAndSave(
                [&] { (void)context->insert(StoredClip::entityName, storedClip(u"steady"_s).values()); });
        });
        QTest::qWait(300);
    }
    QCOMPARE(saves.count.load(), 1);
    // The save is due 1500 ms after the first change, and the loop may notice it one 300 ms step
    // later, at about 1800 ms. The rest up to 2500 ms is slack for a slow machine.
    QVERIFY2(sinceFirst.elapsed() < 2500, qPrintable(QString::number(sinceFirst.elapsed())));
}

void TestDatabase::syncSwitchRebuildsOnceAndKeepsUnsavedChanges()
{
    // Declared before the Database, whose option reads it by reference, so it is still there when
    // the Database is destroyed.
    std::atomic_bool enablesSync = false;
    Database database({.toggleSyncDelay = 300ms, .enablesSync = [&] { return enablesSync.load(); }, .directory = {}});
    database.setup(false);
    const auto oldContext = database.backgroundContext();
    // Inserted without asking for a save, so the clip can reach the new context only if the
    // rebuild itself carries it over.
    oldContext->performAndWait(
        [&] { QVERIFY(oldContext->insert(StoredClip::entityName, storedClip(u"unsaved"_s).values())); });
    // Created after setup(), so the first container is not counted and the rebuild alone makes 1.
    Counter setups(Database::didSetupContainer);
    Counter toggles(Database::didToggleSync);

    enablesSync = true;
    // Both requests fall within the 300 ms delay and must end in one toggle, which reads
    // enablesSync when it runs and not when it was requested.
    database.requestToggleSync();
    enablesSync = false;
    database.requestToggleSync();
    QTRY_COMPARE(toggles.count.load(), 1);
    QCOMPARE(setups.count.load(), 1);
    QVERIFY(!database.mirror()); // the last value, sync off, won
    const auto newContext = database.backgroundContext();
    QVERIFY(newContext != oldContext);
    newContext->performAndWait(
        [&] { QCOMPARE(*newContext->count(Platform::FetchRequest(StoredClip::entityName)), 1); });
    // Longer than the toggle delay, so a second toggle left pending would have run by now.
    QTest::qWait(400);
    QCOMPARE(toggles.count.load(), 1);

    enablesSync = true;
    // Called directly and not requested, so the mirror can be checked on the next line without
    // waiting.
    database.toggleSync();
    QVERIFY(database.mirror());
    QCOMPARE(database.mirror()->containerIdentifier(), u"iCloud.com.quietmill42.Clipnest"_s);
    QCOMPARE(database.mirror()->accountStatus(), Platform::CloudMirror::AccountStatus::noAccount);
}

void TestDatabase::deletedClipRunsNoBody()
{
    Database database({.saveDelay = 200ms, .enablesSync = {}, .directory = {}});
    database.setup(false);
    auto context = database.backgroundContext();
    std::optional<ClipboardItem> record;
    context->performAndWait([&] {
        StoredClip clip = storedClip(u"soon gone"_s);
        clip.objectId = *context->insert(StoredClip::entityName, clip.values());
        // The record is taken while the clip still exists, so it keeps an objectId that leads
        // nowhere after the removal.
        record = *ClipboardItem::fromStored(clip);
        QVERIFY(context->remove(clip.objectId));
    });
    std::atomic_int bodies = 0;
    Counter saves(Platform::Store::remoteChangeNotification);
    database.withManagedItem(*record, [&](StoredClip&) { ++bodies; });
    ClipboardItem unsaved = *record;
    // The other way to have no stored clip: a record that never got an objectId.
    unsaved.objectId.reset();
    database.withManagedItem(unsaved, [&](StoredClip&) { ++bodies; });
    // The save is still asked for, and writes the delete.
    QTRY_COMPARE(saves.count.load(), 1);
    // Read only after the save has been seen, which gives a body that was wrongly queued the time
    // to run.
    QCOMPARE(bodies.load(), 0);

    // A clip that exists is changed and saved.
    context->performAndWait([&] {
        StoredClip clip = storedClip(u"kept"_s);
        clip.objectId = *context->insert(StoredClip::entityName, clip.values());
        record = *ClipboardItem::fromStored(clip);
    });
    database.withManagedItem(*record, [&](StoredClip& clip) { clip.name = u"renamed"_s; });
    QTRY_COMPARE(saves.count.load(), 2);
    context->performAndWait([&] {
        QCOMPARE(StoredClip::fromObject(*context->existingObject(*record->objectId)).name, std::optional(u"renamed"_s));
    });
}

void TestDatabase::corruptStoreIsKeptAsideWithOneError()
{
    // One repeated byte lacks the header a SQLite file begins with, so this cannot be opened as a
    // database.
    const QByteArray garbage(64 * 1024, '\x5a');
    {
        // The inner scope closes the file, so all bytes are written before the Database opens it.
        QFile file(storeFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(garbage);
    }
    // Both counters must exist before setup(), as the error and the new container are announced
    // during it.
    Counter errors(Database::didFailToOpenStore);
    Counter setups(Database::didSetupContainer);
    Database database({});
    database.setup(false);
    QCOMPARE(errors.count.load(), 1);
    QCOMPARE(setups.count.load(), 1);
    const QString aside = errors.last.value(u"keptAsidePath"_s).toString();
    QVERIFY(aside.startsWith(storeFile()));
    QVERIFY(errors.last.value(u"message"_s).toString().contains(aside));
    QFile kept(aside);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    // The file set aside must be the user's data byte for byte, not a repaired or shortened copy.
    QCOMPARE(kept.readAll(), garbage);

    auto context = database.backgroundContext();
    QVERIFY(context);
    context->performAndWait([&] {
        QVERIFY(context->insert(StoredClip::entityName, storedClip(u"fresh"_s).values()));
        QVERIFY(context->save());
    });
    // A later start opens the fresh store quietly.
    database.setup(false);
    QCOMPARE(errors.count.load(), 1);
}

void TestDatabase::failedSavesAreLoggedOnce()
{
    // Declared before the Database so that it is destroyed after it, when the store no longer has
    // files open on the small disk.
    const SmallDisk disk(m_folder->root() + u"/small"_s);
    if (!disk.isMounted())
        QSKIP("mounting a tmpfs needs root");
    Database database({.saveDelay = 10ms, .directory = m_folder->root() + u"/small"_s});
    database.setup(false);
    const auto context = database.backgroundContext();
    QVERIFY(context);
    // Changes, saves, then runs an empty block on the context. That block waits its turn there, so
    // a save queued before it has finished, and has logged what it logs, when the helper returns.
    const auto changeAndSave = [&](const QString& text) {
        context->performAndWait([&] { QVERIFY(context->insert(StoredClip::entityName, storedClip(text).values())); });
        database.save();
        context->performAndWait([] {});
    };
    LogLines log("clipnest.model");
    changeAndSave(u"saved"_s);
    QCOMPARE(log.lines(), QStringList());

    disk.fill();
    // 64 << 10 is 65536 extra characters, so the write needs new room on the full disk. The
    // readable beginning is what the log is searched for below.
    const QString secret = u"clip text that stays out of the log "_s + QString(64 << 10, u'x');
    changeAndSave(secret);
    changeAndSave(secret + u'2');
    // Two saves failed, but only the first may log a line.
    QCOMPARE(log.lines().size(), 1);
    QVERIFY2(log.lines().constFirst().contains(u"could not save"_s), qPrintable(log.lines().constFirst()));
    QVERIFY(!log.lines().constFirst().contains(u"clip text"_s));

    // The changes were kept: with room again the next save writes them all, and says so.
    disk.makeRoom();
    changeAndSave(u"after"_s);
    // One line for the failure and one for the recovery; the successful save at the start logged
    // nothing.
    QCOMPARE(log.lines().size(), 2);
    QVERIFY2(log.lines().constLast().contains(u"again"_s), qPrintable(log.lines().constLast()));
}

// Runs the tests with a QCoreApplication, which gives the timers an event loop without needing a
// display.
QTEST_GUILESS_MAIN(TestDatabase)
#include "TestDatabase.moc"
