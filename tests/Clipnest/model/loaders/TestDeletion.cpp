// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/model/ClipFiles.h"
#include "Clipnest/model/ClipboardApp.h"
#include "Clipnest/model/ClipboardItem.h"
#include "Clipnest/model/Database.h"
#include "Clipnest/model/Folder.h"
#include "Clipnest/model/KeepHistoryService.h"
#include "Clipnest/model/StoredApp.h"
#include "Clipnest/model/StoredCollection.h"
#include "Snugstore/Storage.h"
#include "support/StoreFixture.h"
#include "support/StoredClips.h"

#include <QSettings>
#include <QTest>

using namespace Clipnest;
using namespace std::chrono_literals;

namespace
{

/// The raw pasteboard data and the picture of clips, kept as the enrichment stores keep them.
class ClipFilesOnDisk
{
public:
    // Opens the two folders by name, so the files written here lie where the database's own file
    // removal looks for them.
    ClipFilesOnDisk()
    {
        Snugstore::Options raw;
        raw.folder = u"ItemMetaService"_s;
        m_raw = std::move(*Snugstore::Storage::make(raw));
        Snugstore::Options images;
        images.folder = u"Images"_s;
        m_images = std::move(*Snugstore::Storage::make(images));
    }

    // Writes two files for a clip, both keyed by its id, which must therefore be set. The id is
    // remembered so that removed() can look for the same two files later.
    void add(const StoredClip& item)
    {
        const QString id = ClipFiles::idText(*item.id);
        QVERIFY(m_raw->saveData("<b>raw</b>", ClipFiles::rawDataKey(id, u"public.html"_s)));
        QVERIFY(m_images->saveData("png", ClipFiles::imageFileName(*item.id)));
        m_ids.append(*item.id);
    }

    /// The clips whose files are gone, sorted; either both files or none.
    QStringList removed() const
    {
        // Ids are never dropped from m_ids, so the result covers every removal since the test
        // began, not just the latest one.
        QStringList gone;
        for (const QUuid& id : m_ids) {
            const bool raw = m_raw->exists(ClipFiles::rawDataKey(ClipFiles::idText(id), u"public.html"_s));
            const bool image = m_images->exists(ClipFiles::imageFileName(id));
            // A clip that lost only one of its two files is listed with a prefix. Such an entry
            // can't equal anything from idsOf(), so a half-finished removal fails the comparison.
            if (!raw && !image)
                gone.append(id.toString());
            else if (!raw || !image)
                gone.append(u"half of "_s + id.toString());
        }
        gone.sort();
        return gone;
    }

private:
    std::unique_ptr<Snugstore::Storage> m_raw;
    std::unique_ptr<Snugstore::Storage> m_images;
    QList<QUuid> m_ids;
};

// Builds the expected value for removed(): the same text form of the ids, sorted the same way, so
// the order of the arguments doesn't matter.
QStringList idsOf(std::initializer_list<StoredClip> items)
{
    QStringList ids;
    for (const StoredClip& item : items)
        ids.append(item.id->toString());
    ids.sort();
    return ids;
}

/// Lets every block queued so far on the background context run, and those they queued.
void settle(Database& database)
{
    // Each round returns only after its empty block has run behind those already queued. Three
    // rounds thus cover blocks that queue a block which queues another.
    for (int i = 0; i < 3; ++i)
        database.backgroundContext()->performAndWait([] {});
}

// Inserts and saves in one block on the background context. Nothing checks for an existing record,
// so calling it twice with the same bundle id stores two.
void insertApp(Database& database, const QString& name, const QString& bundleId)
{
    StoredApp app;
    app.name = name;
    app.bundleId = bundleId;
    app.url = QUrl::fromLocalFile(u"/usr/bin/"_s + name);
    const auto context = database.backgroundContext();
    context->performAndWait([&] {
        QVERIFY(context->insert(StoredApp::entityName, app.values()));
        QVERIFY(context->save());
    });
}

int storedApps(Database& database)
{
    // Starts at -1 so that a count that never ran can't pass for an empty table.
    int count = -1;
    const auto context = database.backgroundContext();
    context->performAndWait([&] { count = *context->count(Platform::FetchRequest(StoredApp::entityName)); });
    return count;
}

} // namespace

// Runs the ways a clip can be deleted against a real store and real files on disk. A test stores
// clips with their files, deletes through the database or the retention service, waits for the
// background work, and then compares both the clips left in the store and the files gone from
// disk. Checking both sides catches a clip that goes without its files, and files that go while
// their clip stays.
class TestDeletion : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // The option is a callback that reads the member when asked, so a test can choose the
        // trash setting after the database has been built.
        m_data = std::make_unique<StoreFixture>(Database::Options{.skipTrashBin = [this] { return m_skipTrashBin; }},
                                                StoreFixture::Layout{.keepsDefaultsInConfigDir = true});
        m_files = std::make_unique<ClipFilesOnDisk>();
    }
    // Takes things down in the reverse order of init(), the file stores before the fixture.
    void cleanup()
    {
        m_files.reset();
        m_data.reset();
    }
    void deletingAnApplicationTakesAllItsClips();
    void clearingTheHistoryKeepsNamedLockedAndCollected();
    void purgeKeepsAClipExactlyAtTheCutoff();
    void retentionChecksOnceAWeek();
    void trashAndCollectionsFollowTheirRules();
    void linkPreviewGoesWithTheLastClipOfItsLink();

private:
    /// Stores the clip with its files.
    Platform::ObjectId store(const StoredClip& item)
    {
        // The clip's files are written along with the record, so every clip stored through here
        // can be checked by removedFiles().
        m_files->add(item);
        return StoredClips::insert(m_data->database, item);
    }
    /// The files of the clips deleted so far, once their removal ran.
    QStringList removedFiles()
    {
        // Files are removed apart from the records, so a look at the disk has to wait for that
        // work first.
        m_data->database.waitForClipFiles();
        return m_files->removed();
    }

    std::unique_ptr<StoreFixture> m_data;
    std::unique_ptr<ClipFilesOnDisk> m_files;
    // Empty until a test sets it. init() doesn't reset it, so a value stays for the tests that run
    // later; a test that depends on the setting assigns it first.
    std::optional<bool> m_skipTrashBin;
};

void TestDeletion::deletingAnApplicationTakesAllItsClips()
{
    StoredClip locked = StoredClips::text(u"locked"_s, 3);
    locked.locked = true;
    StoredClip named = StoredClips::text(u"named"_s, 2);
    named.name = u"Keep"_s;
    StoredClip collected = StoredClips::text(u"collected"_s, 1);
    collected.collectionId = QUuid::createUuid();
    StoredClip other = StoredClips::text(u"from the browser"_s);
    // Clips from StoredClips::text() belong to the editor unless changed, so this is the only one
    // that deleting the editor must leave.
    other.appName = u"Browser"_s;
    other.appBundleId = u"org.example.Browser"_s;
    for (const auto& item : {locked, named, collected, other})
        store(item);
    insertApp(m_data->database, u"Editor"_s, u"org.example.Editor"_s);
    // The same application is stored twice on purpose: deleting it has to take both records,
    // leaving 1 of the 3.
    insertApp(m_data->database, u"Editor"_s, u"org.example.Editor"_s);
    insertApp(m_data->database, u"Browser"_s, u"org.example.Browser"_s);

    const ClipboardApp editor{std::nullopt, u"Editor"_s, {}, u"org.example.Editor"_s};
    const auto context = m_data->database.backgroundContext();
    // The context is handed in, so the call is made inside that context's own block.
    context->performAndWait([&] { m_data->database.deleteApp(editor, *context); });
    settle(m_data->database);
    QCOMPARE(StoredClips::stored(m_data->database), QStringList{u"from the browser"_s});
    QCOMPARE(storedApps(m_data->database), 1);
    // Being locked, named or in a collection protects nothing here, and the files go with the
    // clips.
    QCOMPARE(removedFiles(), idsOf({locked, named, collected}));

    // Deleting from the sidebar spares what the user locked.
    StoredClip lockedAgain = StoredClips::text(u"locked again"_s, 3);
    lockedAgain.locked = true;
    StoredClip plain = StoredClips::text(u"plain"_s, 2);
    for (const auto& item : {lockedAgain, plain})
        store(item);
    insertApp(m_data->database, u"Editor"_s, u"org.example.Editor"_s);
    // This variant takes no context and is called directly, so settle() has to follow before the
    // store is read.
    m_data->database.deleteAppSparingLocked(editor);
    settle(m_data->database);
    QCOMPARE(StoredClips::stored(m_data->database), (QStringList{u"from the browser"_s, u"locked again"_s}));
    // Browser and the new Editor make 2 records, and 1 is left: the application's record goes even
    // though its locked clip stays.
    QCOMPARE(storedApps(m_data->database), 1);
}

void TestDeletion::clearingTheHistoryKeepsNamedLockedAndCollected()
{
    StoredClip plain = StoredClips::text(u"plain"_s, 6);
    StoredClip emptyName = StoredClips::text(u"empty name"_s, 5);
    emptyName.name = QString(u""_s);
    StoredClip trashed = StoredClips::text(u"trashed"_s, 4);
    trashed.markedDelete = true;
    StoredClip named = StoredClips::text(u"named"_s, 3);
    named.name = u"Keep"_s;
    StoredClip locked = StoredClips::text(u"locked"_s, 2);
    locked.locked = true;
    StoredClip collected = StoredClips::text(u"collected"_s, 1);
    collected.collectionId = QUuid::createUuid();
    for (const auto& item : {plain, emptyName, trashed, named, locked, collected})
        store(item);
    insertApp(m_data->database, u"Editor"_s, u"org.example.Editor"_s);
    insertApp(m_data->database, u"Browser"_s, u"org.example.Browser"_s);

    QSet<QString> kept;
    bool cleaned = false;
    // The cleaner here only records the names it is told to keep and removes nothing itself.
    m_data->database.setImageCleaner([&](const QSet<QString>& keep) {
        kept = keep;
        cleaned = true;
    });
    bool completed = false;
    m_data->database.clearHistory([&] { completed = true; });
    // Completion is reported later, so the event loop has to run until the flag is set.
    QTRY_VERIFY(completed);
    settle(m_data->database);
    m_data->database.waitForClipFiles();
    // The picture folder is emptied of all but what the clips that stay use.
    QVERIFY(cleaned);
    QCOMPARE(kept, (QSet<QString>{ClipFiles::imageFileName(*named.id), ClipFiles::imageFileName(*locked.id),
                                  ClipFiles::imageFileName(*collected.id)}));
    // The clips come back newest first, so the order follows the second argument given to text():
    // 1, 2, 3.
    QCOMPARE(StoredClips::stored(m_data->database), (QStringList{u"collected"_s, u"locked"_s, u"named"_s}));
    // The editor's kept clips keep it; the browser has none left.
    QCOMPARE(storedApps(m_data->database), 1);
    // The cleaner above deleted nothing, so these files were removed clip by clip along with the
    // records.
    QCOMPARE(removedFiles(), idsOf({plain, emptyName, trashed}));
}

void TestDeletion::purgeKeepsAClipExactlyAtTheCutoff()
{
    // A fixed clock makes the cutoff exact to the millisecond, which the real time could not.
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(1'800'000'000'000, Qt::UTC);
    // 86400 seconds are one day, matching the KeepPeriod::day passed to purge() below.
    const QDateTime cutoff = now.addSecs(-86400);
    StoredClip atCutoff = StoredClips::text(u"at the cutoff"_s);
    atCutoff.createdAt = cutoff;
    StoredClip before = StoredClips::text(u"just before"_s);
    // One millisecond older than the cutoff is enough to be removed, while a clip exactly at the
    // cutoff stays: the comparison is strict.
    before.createdAt = cutoff.addMSecs(-1);
    StoredClip oldNamed = StoredClips::text(u"old but named"_s);
    oldNamed.createdAt = cutoff.addDays(-30);
    // A name outweighs age: this clip is 30 days past the cutoff and still stays.
    oldNamed.name = u"Keep"_s;
    StoredClip oldTrashed = StoredClips::text(u"old, in the trash"_s);
    oldTrashed.createdAt = cutoff.addDays(-30);
    // The trash gives no protection from the purge, so this clip goes as well.
    oldTrashed.markedDelete = true;
    for (const auto& item : {atCutoff, before, oldNamed, oldTrashed})
        store(item);

    QSettings& defaults = m_data->defaults;
    KeepHistoryService service(m_data->database, defaults, [] { return Preference::KeepPeriod::day; },
                               {.now = [now] { return now; }, .purgeDelay = 0ms});
    // Purging directly works at once, although the first scheduled check would be a week away.
    service.purge(Preference::KeepPeriod::day);
    service.waitUntilIdle();
    QCOMPARE(StoredClips::stored(m_data->database), (QStringList{u"at the cutoff"_s, u"old but named"_s}));
    QCOMPARE(removedFiles(), idsOf({before, oldTrashed}));
}

void TestDeletion::retentionChecksOnceAWeek()
{
    // The clock and the period are captured by reference below, so changing these variables moves
    // the service's time and setting without building it again.
    QDateTime now = QDateTime::fromMSecsSinceEpoch(1'800'000'000'000, Qt::UTC);
    Preference::KeepPeriod period = Preference::KeepPeriod::forever;
    StoredClip old = StoredClips::text(u"old"_s);
    old.createdAt = now.addDays(-400);
    store(old);

    QSettings& defaults = m_data->defaults;
    KeepHistoryService service(m_data->database, defaults, [&] { return period; },
                               {.now = [&] { return now; }, .purgeDelay = 0ms});
    // With no date stored yet, building the service writes one a week ahead and purges nothing.
    const QDateTime firstCheck = now.addDays(7);
    QCOMPARE(defaults.value(KeepHistoryService::checkDateKey).toDateTime(), firstCheck);

    // Day 8 is past the check date of day 7, so only the period decides what the next check does.
    now = now.addDays(8);
    service.check(); // forever: nothing removed, the date stays
    service.waitUntilIdle();
    QCOMPARE(defaults.value(KeepHistoryService::checkDateKey).toDateTime(), firstCheck);
    QCOMPARE(StoredClips::stored(m_data->database).size(), 1);

    // The date still stands at day 7, so this check is due too. The clip is now 408 days old,
    // beyond a year, and goes.
    period = Preference::KeepPeriod::year;
    service.check();
    service.waitUntilIdle();
    QTRY_VERIFY(StoredClips::stored(m_data->database).isEmpty());
    // A check that purges moves the date to a week after the current time: day 8 plus 7 is day 15.
    QCOMPARE(defaults.value(KeepHistoryService::checkDateKey).toDateTime(), now.addDays(7));

    // A second service (the next launch) keeps the stored date, and before it nothing is checked.
    store(old);
    KeepHistoryService next(m_data->database, defaults, [&] { return period; },
                            {.now = [&] { return now; }, .purgeDelay = 0ms});
    next.check();
    next.waitUntilIdle();
    // The clip is old enough to go, but day 8 is before the stored day 15, so check() leaves it
    // alone.
    QCOMPARE(StoredClips::stored(m_data->database).size(), 1);
    QCOMPARE(defaults.value(KeepHistoryService::checkDateKey).toDateTime(), now.addDays(7));
}

void TestDeletion::trashAndCollectionsFollowTheirRules()
{
    // False puts the trash in use, so a first deletion only marks a clip.
    m_skipTrashBin = false;
    StoredClip first = StoredClips::text(u"first"_s, 3);
    StoredClip inTrash = StoredClips::text(u"in the trash"_s, 2);
    inTrash.markedDelete = true;
    const QUuid collection = QUuid::createUuid();
    StoredClip filed = StoredClips::text(u"filed"_s, 1);
    filed.collectionId = collection;
    StoredClip filedLocked = StoredClips::text(u"filed and locked"_s);
    filedLocked.collectionId = collection;
    filedLocked.locked = true;
    std::vector<ClipboardItem> records;
    for (auto& item : {first, inTrash, filed, filedLocked}) {
        ClipboardItem record = *ClipboardItem::fromStored(item);
        // The object id exists only once the clip is stored, so it is added to the record
        // afterwards. The records keep the order of the list: 0 is "first" and 1 is "in the
        // trash".
        record.objectId = store(item);
        records.push_back(record);
    }
    const auto context = m_data->database.backgroundContext();
    // With the trash in use, a clip goes there first; one already there goes for good.
    context->performAndWait([&] { m_data->database.deleteClipboardItems({records[0], records[1]}, *context, false); });
    // "first" is still stored, now as a clip in the trash; only the one that was there already has
    // gone.
    QCOMPARE(StoredClips::stored(m_data->database), (QStringList{u"filed and locked"_s, u"filed"_s, u"first"_s}));
    // A clip keeps its files while it is in the trash, so "first" is not listed yet.
    QCOMPARE(removedFiles(), idsOf({inTrash}));
    m_data->database.emptyTrash();
    settle(m_data->database);
    QCOMPARE(StoredClips::stored(m_data->database), (QStringList{u"filed and locked"_s, u"filed"_s}));
    // The list adds up over the test, so the clip removed earlier appears again beside "first".
    QCOMPARE(removedFiles(), idsOf({inTrash, first}));

    StoredCollection stored;
    stored.id = collection;
    stored.name = u"Recipes"_s;
    stored.icon = u"star"_s;
    stored.color = u"Blue"_s;
    stored.createdAt = QDateTime::currentDateTimeUtc();
    Folder folder = *Folder::fromStored(stored);
    // The folder needs the object id of its stored record, which insert() returns.
    // performAndWait() blocks, so the id is set before deleteFolder() is called.
    context->performAndWait([&] { folder.objectId = *context->insert(StoredCollection::entityName, stored.values()); });
    m_data->database.deleteFolder(folder);
    settle(m_data->database);
    // Deleting the folder deletes the clips filed in it, except the locked one.
    QCOMPARE(StoredClips::stored(m_data->database), QStringList{u"filed and locked"_s});
    context->performAndWait([&] {
        QVERIFY(!context->existingObject(*folder.objectId));
        // The locked clip that stays is in no collection any more.
        Platform::FetchRequest survivors(StoredClip::entityName);
        const auto objects = context->fetch(survivors);
        // The size is checked first because front() on an empty result would be undefined.
        QVERIFY(objects && objects->size() == 1);
        QVERIFY(objects->front().value(u"collectionId"_s).isNull());
    });

    // Counting ignores the request's page and changes it.
    Platform::FetchRequest request(StoredClip::entityName);
    request.fetchLimit = 1;
    // Only one clip is left, so an offset of 5 would skip it and give 0. The expected 1 shows that
    // the page was dropped.
    request.fetchOffset = 5;
    int counted = -1;
    m_data->database.count(request, [&](int n) { counted = n; });
    // The caller's own request has been changed by the time count() returns, while the number
    // itself may arrive later. A request needed again with its page has to be copied first.
    QCOMPARE(request.fetchOffset, 0);
    QCOMPARE(request.fetchLimit, 0);
    QTRY_COMPARE(counted, 1);
}

void TestDeletion::linkPreviewGoesWithTheLastClipOfItsLink()
{
    // Without the trash, a deletion is final at once, so the link's picture can be checked after
    // each one.
    m_skipTrashBin = true;
    const QUrl link(u"https://example.org/article?id=7"_s);
    Snugstore::Options images;
    images.folder = u"Images"_s;
    // Opens the same pictures folder that ClipFilesOnDisk uses, through a storage of its own.
    const auto previews = std::move(*Snugstore::Storage::make(images));
    // The file name comes from the link and not from a clip's id, so all clips with this link
    // share one picture.
    QVERIFY(previews->saveData("png", ClipFiles::linkPreviewFileName(link)));
    std::vector<ClipboardItem> records;
    for (const QString& text : {u"first copy"_s, u"second copy"_s}) {
        StoredClip clip = StoredClips::text(text);
        // Both clips carry the same link, which makes the picture depend on two records.
        clip.contentLinkUrl = link;
        ClipboardItem record = *ClipboardItem::fromStored(clip);
        record.objectId = store(clip);
        records.push_back(record);
    }
    const auto context = m_data->database.backgroundContext();
    context->performAndWait([&] { m_data->database.deleteClipboardItems({records[0]}, *context, true); });
    m_data->database.waitForClipFiles();
    QVERIFY(previews->exists(ClipFiles::linkPreviewFileName(link))); // the second copy still shows it
    // This was the last clip with the link, so its picture has to go too.
    context->performAndWait([&] { m_data->database.deleteClipboardItems({records[1]}, *context, true); });
    m_data->database.waitForClipFiles();
    QVERIFY(!previews->exists(ClipFiles::linkPreviewFileName(link)));
}

// These tests need an event loop for the retried checks but no windows, so the main function
// without a GUI is enough.
QTEST_GUILESS_MAIN(TestDeletion)
#include "TestDeletion.moc"
