// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/model/ClipboardApp.h"
#include "Clipnest/model/Database.h"
#include "Clipnest/model/StoreSchema.h"
#include "Clipnest/model/StoredClip.h"
#include "Platform/cloud/CloudAccount.h"
#include "Platform/cloud/CloudMirror.h"
#include "Platform/cloud/CloudSync.h"
#include "Platform/cloud/CloudSyncMonitor.h"
#include "Platform/store/Context.h"
#include "Platform/store/Store.h"
#include "support/LogLines.h"
#include "support/TestDataFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using namespace Clipnest;

namespace
{

QString itemRecords()
{
    return Platform::CloudSync::recordTypeOf(StoredClip::entityName);
}

/// One device: its own data folder with a store, and its own copy of the mirror folder.
struct Device
{
    explicit Device(const QString& root, const std::shared_ptr<qint64>& clock) : data(root), mirror(root + u"/mirror"_s)
    {
        QDir().mkpath(root);
        store = *Platform::Store::open(root + u"/clips.sqlite"_s, StoreSchema::model());
        context = *store->newContext(u"Test"_s);
        sync = *Platform::CloudSync::make(
            store, {.zoneFolder = mirror, .sharedFolder = mirror, .keptAttribute = u"locked"_s, .now = [clock] {
                        return QDateTime::fromMSecsSinceEpoch(*clock, Qt::UTC);
                    }});
    }

    QUuid add(const QString& text, const std::optional<QUrl>& picture = std::nullopt)
    {
        StoredClip item;
        item.id = QUuid::createUuid();
        item.contentImageFileUrl = picture;
        item.createdAt = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
        item.itemType = u"Text"_s;
        item.string = text;
        item.contentRichTextData = QByteArray("{\\rtf1 \x01\xff}");
        context->performAndWait([&] {
            QVERIFY(context->insert(StoredClip::entityName, item.values()));
            QVERIFY(context->save());
        });
        return *item.id;
    }

    /// Every clip's text by id.
    QMap<QUuid, QString> clips()
    {
        QMap<QUuid, QString> texts;
        context->performAndWait([&] {
            const auto objects = context->fetch(Platform::FetchRequest(StoredClip::entityName));
            for (const auto& object : *objects) {
                const StoredClip item = StoredClip::fromObject(object);
                texts.insert(*item.id, item.string.value_or(QString()));
            }
        });
        return texts;
    }

    std::optional<StoredClip> clip(const QUuid& id)
    {
        std::optional<StoredClip> found;
        context->performAndWait([&] {
            Platform::FetchRequest request(StoredClip::entityName);
            request.predicate =
                Platform::Predicate::comparison(Platform::KeyPath(u"id"_s), Platform::Predicate::Operator::equalTo, id);
            const auto objects = *context->fetch(request);
            if (!objects.empty()) {
                found = StoredClip::fromObject(objects.front());
                found->contentRichTextData =
                    context->value(objects.front().objectId(), u"contentRichTextData"_s)->toByteArray();
            }
        });
        return found;
    }

    void lock(const QUuid& id) { apply(id, Platform::Values{{u"locked"_s, true}}); }
    /// A new text, or none to delete the clip.
    void change(const QUuid& id, const std::optional<QString>& text)
    {
        apply(id, text ? std::optional(Platform::Values{{u"string"_s, *text}}) : std::nullopt);
    }

    /// Stores `changes` to the clip, or deletes it when none.
    void apply(const QUuid& id, const std::optional<Platform::Values>& changes)
    {
        context->performAndWait([&] {
            Platform::FetchRequest request(StoredClip::entityName);
            request.predicate =
                Platform::Predicate::comparison(Platform::KeyPath(u"id"_s), Platform::Predicate::Operator::equalTo, id);
            const auto objects = *context->fetch(request);
            QCOMPARE(objects.size(), 1u);
            if (changes)
                QVERIFY(context->update(objects.front().objectId(), *changes));
            else
                QVERIFY(context->remove(objects.front().objectId()));
            QVERIFY(context->save());
        });
    }

    Platform::CloudSync::Outcome syncNow()
    {
        auto outcome = sync->syncNow();
        if (!outcome)
            qFatal("%s", qPrintable(outcome.error().message));
        return *outcome;
    }

    QString recordPath(const QUuid& id) const
    {
        return mirror + u'/' + itemRecords() + u'/' + id.toString(QUuid::WithoutBraces).toUpper() + u".json"_s;
    }

    QString data;
    QString mirror;
    std::shared_ptr<Platform::Store> store;
    std::shared_ptr<Platform::Context> context;
    std::shared_ptr<Platform::CloudSync> sync;
};

/// What a file-sync engine does: copies each file that is new or changed on one side to the other, keeping its
/// time. `halfWritten` is left with only the first half of its bytes, as an engine caught mid-copy would.
void copyFolder(const QString& from, const QString& to, const QString& halfWritten = {})
{
    QDirIterator files(from, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QFileInfo source(files.next());
        const QString target = to + source.filePath().mid(from.size());
        const QFileInfo existing(target);
        if (existing.exists() && existing.lastModified() == source.lastModified() && existing.size() == source.size())
            continue;
        QDir().mkpath(existing.path());
        QFile in(source.filePath());
        QVERIFY(in.open(QIODevice::ReadOnly));
        QByteArray bytes = in.readAll();
        if (target.endsWith(halfWritten) && !halfWritten.isEmpty())
            bytes.truncate(bytes.size() / 2);
        QFile out(target);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
        out.setFileTime(source.lastModified(), QFileDevice::FileModificationTime);
    }
}

QString fileName(const QString& path)
{
    return QFileInfo(path).fileName();
}

} // namespace

class TestCloudSync : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_folder = std::make_unique<TestDataFolder>();
        m_clock = std::make_shared<qint64>(1'750'000'000'000);
        m_a = std::make_unique<Device>(m_folder->root() + u"/a"_s, m_clock);
        m_b = std::make_unique<Device>(m_folder->root() + u"/b"_s, m_clock);
    }
    void cleanup()
    {
        m_a.reset();
        m_b.reset();
        m_folder.reset();
    }
    void twoDevicesSeeEachOthersClipsEditsAndDeletions();
    void laterWriterWinsAndConflictCopiesStayOut();
    void aLockedClipOutlivesADeletionFromAnotherDevice();
    void picturesInTheSharedFolderTravelByTheirPlaceInIt();
    void stateOutlivesARestart();
    void linksInTheFolderAreNeverFollowed_data();
    void linksInTheFolderAreNeverFollowed();
    void aNameThatCannotBeWrittenIsLeftAndThePassGoesOn();
    void mergedRecordsAlwaysBecomeClips();
    void theProgramSyncsWhenSyncIsOnAndAFolderIsChosen();
    void statusSummarisesThePhases();
    void aFailingPassIsLoggedOnce();

private:
    void tick() { *m_clock += 1000; }

    std::unique_ptr<TestDataFolder> m_folder;
    std::shared_ptr<qint64> m_clock;
    std::unique_ptr<Device> m_a;
    std::unique_ptr<Device> m_b;
};

void TestCloudSync::twoDevicesSeeEachOthersClipsEditsAndDeletions()
{
    const QUuid one = m_a->add(u"one"_s);
    QCOMPARE(m_a->syncNow().written, 1);
    QCOMPARE(m_a->syncNow().written, 0); // nothing changed since

    // Caught mid-copy: the broken record is left for later, never merged.
    copyFolder(m_a->mirror, m_b->mirror, fileName(m_a->recordPath(one)));
    const auto early = m_b->syncNow();
    QCOMPARE(early.merged, 0);
    QCOMPARE(early.skipped, 1);
    QCOMPARE(early.written, 0);
    QVERIFY(m_b->clips().isEmpty());
    copyFolder(m_a->mirror, m_b->mirror);
    QCOMPARE(m_b->syncNow().merged, 1);
    const auto arrived = m_b->clip(one);
    QVERIFY(arrived);
    QCOMPARE(arrived->string, u"one"_s);
    QCOMPARE(arrived->contentRichTextData, QByteArray("{\\rtf1 \x01\xff}"));
    QCOMPARE(arrived->createdAt, QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC));
    QCOMPARE(m_b->syncNow().written, 0); // what came in is not sent back as a change

    tick();
    m_b->change(one, u"one, edited"_s);
    const QUuid two = m_b->add(u"two"_s);
    QCOMPARE(m_b->syncNow().written, 2);
    copyFolder(m_b->mirror, m_a->mirror);
    QCOMPARE(m_a->syncNow().merged, 2);
    QCOMPARE(m_a->clips(), (QMap<QUuid, QString>{{one, u"one, edited"_s}, {two, u"two"_s}}));

    tick();
    m_a->change(two, std::nullopt);
    QCOMPARE(m_a->syncNow().written, 1); // the tombstone
    copyFolder(m_a->mirror, m_b->mirror);
    QCOMPARE(m_b->syncNow().merged, 1);
    QCOMPARE(m_b->clips(), (QMap<QUuid, QString>{{one, u"one, edited"_s}}));
    QCOMPARE(m_b->syncNow().written, 0); // a deletion that came in leaves no tombstone of its own
}

void TestCloudSync::laterWriterWinsAndConflictCopiesStayOut()
{
    const QUuid one = m_a->add(u"one"_s);
    (void)m_a->syncNow();
    copyFolder(m_a->mirror, m_b->mirror);
    (void)m_b->syncNow();

    // Both edit while apart; b's edit is the later one.
    tick();
    m_a->change(one, u"from a"_s);
    (void)m_a->syncNow();
    tick();
    m_b->change(one, u"from b"_s);
    (void)m_b->syncNow();

    // The engine keeps b's file and makes a conflict copy of a's on b's side.
    QFile aRecord(m_a->recordPath(one));
    QVERIFY(aRecord.open(QIODevice::ReadOnly));
    const QByteArray aBytes = aRecord.readAll();
    // Each engine names its copy its own way; both are told, and neither is merged.
    for (const QString& suffix :
         {u".sync-conflict-20260101-120000-ABCDEFG.json"_s, u" (conflicted copy 2026-01-01 120000).json"_s}) {
        QFile conflict(m_b->recordPath(one).chopped(5) + suffix);
        QVERIFY(conflict.open(QIODevice::WriteOnly));
        conflict.write(aBytes);
    }
    const auto withCopies = m_b->syncNow();
    QCOMPARE(withCopies.merged, 0);
    QCOMPARE(withCopies.unmerged.size(), 2);
    for (const QString& problem : withCopies.unmerged)
        QVERIFY2(problem.contains(u"a conflict copy made by the sync engine"_s), qPrintable(problem));
    QCOMPARE(m_b->clips().value(one), u"from b"_s);

    copyFolder(m_b->mirror, m_a->mirror);
    QCOMPARE(m_a->syncNow().merged, 1);
    QCOMPARE(m_a->clips().value(one), u"from b"_s);

    // An older record the engine brings back loses, and the newer one goes out again.
    QFile older(m_b->recordPath(one));
    QVERIFY(older.open(QIODevice::WriteOnly | QIODevice::Truncate));
    older.write(aBytes);
    older.close();
    const auto outcome = m_b->syncNow();
    QCOMPARE(outcome.merged, 0);
    QCOMPARE(outcome.written, 1);
    QCOMPARE(m_b->clips().value(one), u"from b"_s);
}

void TestCloudSync::aLockedClipOutlivesADeletionFromAnotherDevice()
{
    const QUuid one = m_a->add(u"one"_s);
    const QUuid two = m_a->add(u"two"_s);
    (void)m_a->syncNow();
    copyFolder(m_a->mirror, m_b->mirror);
    (void)m_b->syncNow();

    // While apart, b locks one clip, and later a deletes both.
    tick();
    m_b->lock(one);
    tick();
    m_a->change(one, std::nullopt);
    m_a->change(two, std::nullopt);
    QCOMPARE(m_a->syncNow().written, 2);

    // The newer tombstones reach b: the unlocked clip goes, the locked one stays and goes out again.
    copyFolder(m_a->mirror, m_b->mirror);
    QTest::ignoreMessage(QtInfoMsg,
                         QRegularExpression(u"deleted on another device, but kept because its \"locked\""_s));
    const auto kept = m_b->syncNow();
    QCOMPARE(m_b->clips().keys(), QList<QUuid>{one});
    QCOMPARE(kept.written, 1);
    QVERIFY(kept.unmerged.isEmpty());

    // And a gets it back, locked, and says so.
    copyFolder(m_b->mirror, m_a->mirror);
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(u"deleted here, but changed on another device"_s));
    QCOMPARE(m_a->syncNow().merged, 1);
    QCOMPARE(m_a->clips().keys(), QList<QUuid>{one});
    QVERIFY(m_a->clip(one)->locked);
    QCOMPARE(m_a->syncNow().written, 0);
    QCOMPARE(m_b->syncNow().written, 0);
}

void TestCloudSync::picturesInTheSharedFolderTravelByTheirPlaceInIt()
{
    const QUuid inside = m_a->add(u"picture"_s, QUrl::fromLocalFile(m_a->mirror + u"/Images/P.png"_s));
    const QUuid outside = m_a->add(u"elsewhere"_s, QUrl::fromLocalFile(u"/var/tmp/elsewhere.png"_s));
    (void)m_a->syncNow();
    QFile file(m_a->recordPath(inside));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const auto record = Platform::CloudRecord::fromJson(file.readAll());
    QCOMPARE(record->field<QString>(u"CD_contentImageFileUrl"_s), u"Images/P.png"_s);

    // One that would lead out of the folder.
    Platform::CloudRecord escaping{u"0F0F0F0F-0000-4000-8000-000000000001"_s,
                                   itemRecords(),
                                   {},
                                   false,
                                   QDateTime::fromMSecsSinceEpoch(*m_clock, Qt::UTC)};
    escaping.fields = {{u"CD_id"_s, escaping.recordName},
                       {u"CD_itemType"_s, u"Image"_s},
                       {u"CD_contentImageFileUrl"_s, u"Images/../../secret.png"_s}};
    QFile hostile(m_a->mirror + u'/' + itemRecords() + u'/' + escaping.recordName + u".json"_s);
    QVERIFY(hostile.open(QIODevice::WriteOnly));
    hostile.write(escaping.toJson());
    hostile.close();

    copyFolder(m_a->mirror, m_b->mirror);
    QCOMPARE(m_b->syncNow().merged, 3);
    QCOMPARE(m_b->clip(inside)->contentImageFileUrl, QUrl::fromLocalFile(m_b->mirror + u"/Images/P.png"_s));
    QCOMPARE(m_b->clip(outside)->contentImageFileUrl, QUrl::fromLocalFile(u"/var/tmp/elsewhere.png"_s));
    QCOMPARE(m_b->clip(QUuid(escaping.recordName))->contentImageFileUrl, std::nullopt);
    QCOMPARE(m_b->syncNow().written, 0); // each side's own address still reads as the same record
}

void TestCloudSync::stateOutlivesARestart()
{
    const QUuid one = m_a->add(u"one"_s);
    (void)m_a->syncNow();
    m_a->sync.reset();
    m_a->sync = *Platform::CloudSync::make(m_a->store, {.zoneFolder = m_a->mirror});
    QCOMPARE(m_a->syncNow().written, 0);
    m_a->change(one, std::nullopt);
    QCOMPARE(m_a->syncNow().written, 1);
    const auto tombstone = Platform::CloudRecord::fromJson([&] {
        QFile file(m_a->recordPath(one));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }());
    QVERIFY(tombstone && tombstone->deleted && tombstone->modifiedAt);
}

void TestCloudSync::mergedRecordsAlwaysBecomeClips()
{
    // Records as another program may write them: the fixture's clips name no source application.
    const QUuid text = m_a->add(u"from elsewhere"_s);
    const QUuid link = m_a->add(u"https://example.org/"_s);
    m_a->apply(link, Platform::Values{{u"itemType"_s, u"Link"_s}}); // but without the address a link keeps
    QCOMPARE(m_a->syncNow().written, 2);
    copyFolder(m_a->mirror, m_b->mirror);

    // As the program merges them.
    m_b->sync = *Platform::CloudSync::make(
        m_b->store,
        {.zoneFolder = m_b->mirror, .sharedFolder = m_b->mirror, .completeRecord = &Database::completeSyncedRecord});
    const auto outcome = m_b->syncNow();
    QCOMPARE(outcome.merged, 1);
    QCOMPARE(outcome.unmerged.size(), 1);
    QVERIFY2(outcome.unmerged.front().contains(u"address"_s), qPrintable(outcome.unmerged.front()));
    QVERIFY(!m_b->clip(link));

    const auto arrived = m_b->clip(text);
    QVERIFY(arrived);
    QCOMPARE(arrived->appName, ClipboardApp::unknownApp().name);
    // The lists' own test of a row that can become a clip.
    m_b->context->performAndWait([&] {
        Platform::FetchRequest listed(StoredClip::entityName);
        listed.predicate = Database::clipRecordPredicate();
        QCOMPARE(m_b->context->fetch(listed)->size(), 1u);
    });
}

void TestCloudSync::linksInTheFolderAreNeverFollowed_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("pointsAtFolder");
    QTest::newRow("at the name a record is written aside under") << u"record.writing"_s << false;
    QTest::newRow("at the record's own name") << u"record"_s << false;
    QTest::newRow("in place of the record type's folder") << u"folder"_s << true;
}

void TestCloudSync::linksInTheFolderAreNeverFollowed()
{
    QFETCH(QString, link);
    QFETCH(bool, pointsAtFolder);
    const QUuid one = m_a->add(u"one"_s);
    const QString outside = m_folder->root() + u"/outside"_s;
    QVERIFY(QDir().mkpath(outside));
    const QString record = m_a->recordPath(one);
    const QString victim = outside + (pointsAtFolder ? u'/' + fileName(record) : u"/precious"_s);
    QFile precious(victim);
    QVERIFY(precious.open(QIODevice::WriteOnly));
    precious.write("precious");
    precious.close();
    QVERIFY(QDir().mkpath(QFileInfo(record).path()));
    if (link == "folder"_L1) {
        QVERIFY(QDir(QFileInfo(record).path()).removeRecursively());
        QVERIFY(QFile::link(outside, QFileInfo(record).path()));
    } else {
        QVERIFY(QFile::link(victim, link == "record"_L1 ? record : record + u".writing"_s));
    }

    const auto outcome = m_a->syncNow();
    QVERIFY(precious.open(QIODevice::ReadOnly));
    QCOMPARE(precious.readAll(), QByteArray("precious"));
    QCOMPARE(QDir(outside).entryList(QDir::Files), QStringList{fileName(victim)});
    if (pointsAtFolder) {
        QCOMPARE(outcome.written, 0);
        QCOMPARE(outcome.unwritten.size(), 1);
        QVERIFY2(outcome.unwritten.front().contains(u"symbolic link"_s), qPrintable(outcome.unwritten.front()));
    } else {
        // The link itself is replaced by the record, a regular file.
        QCOMPARE(outcome.written, 1);
        QVERIFY(!QFileInfo(record).isSymLink());
        QFile file(record);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(Platform::CloudRecord::fromJson(file.readAll())->recordName, fileName(record).chopped(5));
        QVERIFY(!QFileInfo::exists(record + u".writing"_s));
    }
}

void TestCloudSync::aNameThatCannotBeWrittenIsLeftAndThePassGoesOn()
{
    using Monitor = Platform::CloudSyncMonitor;
    Monitor monitor;
    monitor.reset(true, true);
    m_a->sync = *Platform::CloudSync::make(m_a->store, {.zoneFolder = m_a->mirror, .monitor = &monitor});
    const QUuid one = m_a->add(u"one"_s);
    const QUuid two = m_a->add(u"two"_s);
    const QUuid three = m_a->add(u"three"_s);
    // Folders where the first record is written aside and where the third is put in place.
    QVERIFY(QDir().mkpath(m_a->recordPath(one) + u".writing"_s));
    QVERIFY(QDir().mkpath(m_a->recordPath(three)));

    auto outcome = m_a->syncNow();
    QCOMPARE(outcome.written, 1);
    QVERIFY(QFileInfo(m_a->recordPath(two)).isFile());
    QCOMPARE(outcome.unwritten.size(), 2);
    for (const QString& problem : outcome.unwritten)
        QVERIFY2(problem.contains(u"a folder is in its place"_s), qPrintable(problem));
    QCOMPARE(monitor.summaryStatus(), Monitor::SummaryStatus::error);
    QVERIFY(monitor.error(Monitor::Phase::export_)->contains(fileName(m_a->recordPath(one))));
    QVERIFY(monitor.error(Monitor::Phase::export_)->endsWith(u"(and 1 more)"_s));
    // A folder in a record's place is no record either.
    QCOMPARE(outcome.unmerged.size(), 1);

    // Once the folders are gone, the next pass writes what was left and nothing else.
    QVERIFY(QDir(m_a->recordPath(one) + u".writing"_s).removeRecursively());
    QVERIFY(QDir(m_a->recordPath(three)).removeRecursively());
    outcome = m_a->syncNow();
    QCOMPARE(outcome.written, 2);
    QVERIFY(outcome.unwritten.isEmpty() && outcome.unmerged.isEmpty());
    QVERIFY(QFileInfo(m_a->recordPath(one)).isFile() && QFileInfo(m_a->recordPath(three)).isFile());
    QCOMPARE(monitor.summaryStatus(), Monitor::SummaryStatus::succeeded);
    QCOMPARE(m_a->syncNow().written, 0);
}

void TestCloudSync::theProgramSyncsWhenSyncIsOnAndAFolderIsChosen()
{
    const QString chosen = m_folder->root() + u"/Synced"_s;
    QVERIFY(QDir().mkpath(chosen));
    Platform::CloudAccount::setFolder(chosen);
    Database database({.saveDelay = 50ms, .enablesSync = [] { return true; }, .directory = m_folder->root()});
    database.setup(true);
    QVERIFY(database.mirror());
    QCOMPARE(database.mirror()->accountStatus(), Platform::CloudMirror::AccountStatus::available);
    QVERIFY(database.mirror()->sync());

    StoredClip item;
    item.id = QUuid::createUuid();
    item.createdAt = QDateTime::currentDateTimeUtc();
    item.itemType = u"Text"_s;
    item.string = u"copied here"_s;
    const auto context = database.backgroundContext();
    context->performAndWait([&] {
        QVERIFY(context->insert(StoredClip::entityName, item.values()));
        QVERIFY(context->save());
    });
    const QString record = chosen + u'/' + Database::cloudContainerIdentifier + u'/' +
                           Platform::CloudMirror::zoneName() + u'/' + itemRecords() + u'/' +
                           item.id->toString(QUuid::WithoutBraces).toUpper() + u".json"_s;
    QTRY_VERIFY2_WITH_TIMEOUT(QFileInfo::exists(record), qPrintable(record), 10000);
    using Monitor = Platform::CloudSyncMonitor;
    const Monitor& monitor = Monitor::shared();
    QTRY_COMPARE(monitor.state(Monitor::Phase::export_).kind, Monitor::PhaseState::Kind::succeeded);
    QCOMPARE(monitor.state(Monitor::Phase::setup).kind, Monitor::PhaseState::Kind::succeeded);
    QCOMPARE(monitor.summaryStatus(), Monitor::SummaryStatus::succeeded);
    Platform::CloudAccount::setFolder({});
    database.setup(true);
    QCOMPARE(monitor.summaryStatus(), Monitor::SummaryStatus::accountNotAvailable);
    QCOMPARE(Monitor::summaryText(monitor.summaryStatus()), u"No sync folder"_s);
}

void TestCloudSync::statusSummarisesThePhases()
{
    using Monitor = Platform::CloudSyncMonitor;
    Monitor monitor;
    QCOMPARE(monitor.summaryStatus(), Monitor::SummaryStatus::unknown);
    monitor.reset(false, true);
    QCOMPARE(monitor.summaryStatus(), Monitor::SummaryStatus::notSyncing);
    monitor.reset(true, true);
    QCOMPARE(monitor.summaryStatus(), Monitor::SummaryStatus::notStarted);
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(1'750'000'000'000, Qt::UTC);
    monitor.began(Monitor::Phase::import, at);
    QCOMPARE(monitor.summaryStatus(), Monitor::SummaryStatus::inProgress);
    monitor.ended(Monitor::Phase::import, at.addSecs(1), u"disk full"_s);
    QCOMPARE(monitor.summaryStatus(), Monitor::SummaryStatus::error);
    QCOMPARE(monitor.error(Monitor::Phase::import), u"disk full"_s);
    QCOMPARE(monitor.lastSyncError(), u"disk full"_s);
    monitor.began(Monitor::Phase::import, at.addSecs(2));
    monitor.ended(Monitor::Phase::import, at.addSecs(3));
    QCOMPARE(monitor.summaryStatus(), Monitor::SummaryStatus::succeeded);
    QCOMPARE(monitor.state(Monitor::Phase::import).ended, at.addSecs(3));
    QCOMPARE(monitor.lastSyncError(), u"disk full"_s); // the last error stays until the next set-up
}

void TestCloudSync::aFailingPassIsLoggedOnce()
{
    // A mirror folder that is a file: every pass fails before it touches anything.
    const QString notAFolder = m_folder->root() + u"/not a folder"_s;
    QFile file(notAFolder);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    LogLines log("clipnest.cloud");
    {
        auto sync = Platform::CloudSync::make(m_a->store, {.zoneFolder = notAFolder, .pollInterval = 20ms});
        QVERIFY(sync);
        (*sync)->start();
        QTest::qWait(300); // some ten passes
        (*sync)->stop();
    }
    QStringList failures = log.lines().filter(u"failed"_s);
    QCOMPARE(failures.size(), 1);
}

QTEST_GUILESS_MAIN(TestCloudSync)
#include "TestCloudSync.moc"
