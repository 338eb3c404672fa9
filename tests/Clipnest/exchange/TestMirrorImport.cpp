// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/exchange/SyncFolderService.h"
#include "Platform/cloud/CloudMirror.h"
#include "support/TestDataFolder.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest;

namespace
{

const QString container = u"org.example.container"_s;
// A fixed clock for the service, so dates it fills in itself can be compared exactly.
const QDateTime importTime = QDateTime::fromMSecsSinceEpoch(1'750'000'000'000, Qt::UTC);

// A mirrored field is an object whose single key names the type of its value. The service reads by
// type, so a field under another type key counts as missing.
QJsonObject text(const QString& value)
{
    return {{u"string"_s, value}};
}

// Milliseconds since 1970. JSON numbers are doubles, which hold whole numbers of this size
// exactly.
QJsonObject date(qint64 ms)
{
    return {{u"date"_s, static_cast<double>(ms)}};
}

/// The fields of a mirrored clip in a collection.
QJsonObject clipFields(const QString& id, const QString& collectionId)
{
    return {{u"CD_id"_s, text(id)},
            {u"CD_createdAt"_s, date(1'700'000'000'000)},
            {u"CD_string"_s, text(u"hello"_s)},
            {u"CD_collectionId"_s, text(collectionId)}};
}

} // namespace

// Tests the import from a mirrored folder by writing record files to disk and fetching them
// through a real CloudMirror. init() builds the folder tree and the mirror anew for each test,
// writeRecord() fills it, and fetch() runs the service on whatever m_mirror holds at that moment.
// Tests may therefore swap the mirror or remove the folder halfway.
class TestMirrorImport : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_folder = std::make_unique<TestDataFolder>();
        // The path is root, container, zone, record type. It must agree with the container and
        // root given to the mirror below, or the records would not be found.
        m_records = QDir(m_folder->root() + u'/' + container + u'/' + SyncFolderService::zoneName + u'/' +
                         SyncFolderService::recordType);
        QVERIFY(QDir().mkpath(m_records.path()));
        m_mirror = std::make_shared<Platform::CloudMirror>(nullptr, container, m_folder->root());
    }
    void cleanup()
    {
        // The mirror goes first, so it does not outlive the folder object whose directory it
        // reads.
        m_mirror.reset();
        m_folder.reset();
    }
    void recordsBecomeClipsAndCollections();
    void followsTheCursorToTheEnd();
    void withoutMirrorFails();
    void laterPageThatFailsEndsTheQuery();

private:
    // The record's name serves as file name and as recordName. The file is closed when the
    // function returns, so its content is complete before a fetch. A failed check here leaves only
    // this helper, not the calling test.
    void writeRecord(const QString& name, const QJsonObject& fields)
    {
        QFile file(m_records.filePath(name + u".json"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(QJsonObject{{u"recordName"_s, name},
                                             {u"recordType"_s, SyncFolderService::recordType},
                                             {u"fields"_s, fields}})
                       .toJson(QJsonDocument::Compact));
    }
    // Makes a new service for each call and hands it m_mirror through a function, so a mirror
    // assigned just before the call is the one used.
    tl::expected<SyncFolderService::Fetched, ExchangeError> fetch()
    {
        return SyncFolderService([this] { return m_mirror; }, [] { return importTime; }).fetch();
    }

    std::unique_ptr<TestDataFolder> m_folder;
    QDir m_records;
    std::shared_ptr<Platform::CloudMirror> m_mirror;
};

// One fetch over seven files. Records a, b and d become clips; c yields only a collection, e has
// no collection, f is broken JSON and g is marked as deleted. None of the last three may make the
// fetch fail or count as cut short.
void TestMirrorImport::recordsBecomeClipsAndCollections()
{
    const QString work = u"6F1C2A4E-0B7D-4E8A-9C3F-2D5E6F7A8B9C"_s;
    const QString clipId = u"0a1b2c3d-4e5f-4061-8273-9a8b7c6d5e4f"_s;
    QJsonObject full = clipFields(clipId, work);
    full[u"CD_itemType"_s] = text(u"Rich Text"_s);
    full[u"CD_appUrl"_s] = text(u"file:///usr/share/applications/ed.desktop"_s);
    full[u"CD_contentLinkUrl"_s] = text(u""_s);
    full[u"CD_name"_s] = text(u"named"_s);
    full[u"CD_pbType"_s] = QJsonObject{{u"int"_s, 3}}; // another type counts as missing
    writeRecord(u"a"_s, full);
    QJsonObject lower = clipFields(QUuid::createUuid().toString(QUuid::WithoutBraces), work);
    // The kind is matched with its exact case. Here an unknown spelling makes the clip plain text,
    // whereas the JSON import rejects the whole file for it.
    lower[u"CD_itemType"_s] = text(u"rich text"_s);
    writeRecord(u"b"_s, lower);
    writeRecord(u"c"_s, clipFields(u"not an id"_s, u"11111111-2222-4333-8444-555555555555"_s)); // a collection only
    // This clip is kept although its collection identifier can't be parsed, and no collection is
    // made for it.
    writeRecord(u"d"_s, clipFields(QUuid::createUuid().toString(QUuid::WithoutBraces), u"not-a-uuid"_s));
    writeRecord(u"e"_s,
                clipFields(QUuid::createUuid().toString(QUuid::WithoutBraces), u""_s)); // no collection: not asked for
    QFile damaged(m_records.filePath(u"f.json"_s));
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    damaged.write("{\"recordName\":");
    damaged.close();
    QFile deleted(m_records.filePath(u"g.json"_s));
    QVERIFY(deleted.open(QIODevice::WriteOnly));
    deleted.write(R"({"recordName":"g","deleted":true})");
    deleted.close();

    const auto fetched = fetch();
    QVERIFY(fetched);
    QVERIFY(!fetched->cutShort);
    const Importation& result = fetched->importation;
    QVERIFY(result.apps.empty());
    // Records a and b share one collection and c names the second.
    QCOMPARE(result.folders.size(), 2u);
    const Importation::Folder& folder = result.folders[0];
    QCOMPARE(folder.id, QUuid(work));
    // The records carry only the identifier of a collection, so name, icon and colour are fixed
    // defaults and the date is the time of the import.
    QCOMPARE(folder.name, u"Untitled"_s);
    QCOMPARE(folder.icon, u"folder"_s);
    QCOMPARE(folder.color, u"#000000"_s);
    QCOMPARE(folder.createdAt, importTime);
    // The checks by index below rely on the clips arriving in the order of the record names: a, b,
    // d.
    QCOMPARE(result.items.size(), 3u);
    const Importation::Item& item = result.items[0];
    QCOMPARE(item.id, QUuid(clipId)); // the mirror's own identifier
    QCOMPARE(item.itemType, ItemType::richText);
    QCOMPARE(item.string, u"hello"_s);
    QCOMPARE(item.createdAt.toMSecsSinceEpoch(), 1'700'000'000'000);
    QCOMPARE(item.appBundleUrl, QUrl(u"file:///usr/share/applications/ed.desktop"_s));
    QCOMPARE(item.name, std::optional(u"named"_s));
    QVERIFY(!item.contentLinkUrl && !item.contentLinkTitle);
    QVERIFY(item.pbType.isEmpty());
    QCOMPARE(result.items[1].itemType, ItemType::text);
    // Record b has no application URL, yet the clip must still get one that is a local file.
    QVERIFY(result.items[1].appBundleUrl.isLocalFile());
    // A collection id that is no UUID gives the clip a collection that does not exist.
    QVERIFY(result.items[2].collectionId != QUuid(work));
    QVERIFY(!result.items[2].collectionId.isNull());
}

// Two full pages and 50 more records need three queries. The clip count shows that no page is lost
// or read twice, and the single collection that clips on different pages are merged.
void TestMirrorImport::followsTheCursorToTheEnd()
{
    const int count = Platform::CloudMirror::maximumResults * 2 + 50;
    const QString work = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The numbers are padded to five digits, so r00010 sorts after r00009 and the order of the
    // names is that of the numbers.
    for (int i = 0; i < count; ++i)
        writeRecord(u"r%1"_s.arg(i, 5, 10, QChar(u'0')),
                    clipFields(QUuid::createUuid().toString(QUuid::WithoutBraces), work));
    const auto fetched = fetch();
    QVERIFY(fetched);
    QVERIFY(!fetched->cutShort);
    QCOMPARE(fetched->importation.items.size(), static_cast<size_t>(count));
    QCOMPARE(fetched->importation.folders.size(), 1u);
}

// Three stages of a missing mirror give the same error: no mirror object, a root directory that
// does not exist, and a root that exists but holds no zone.
void TestMirrorImport::withoutMirrorFails()
{
    auto fetched = SyncFolderService([] { return std::shared_ptr<Platform::CloudMirror>(); }).fetch();
    QCOMPARE(fetched.error().kind, ExchangeError::Kind::noAccount);
    m_mirror = std::make_shared<Platform::CloudMirror>(nullptr, container, m_folder->root() + u"/never-synced"_s);
    QCOMPARE(fetch().error().kind, ExchangeError::Kind::noAccount);
    QVERIFY(QDir(m_folder->root()).mkdir(u"never-synced"_s));
    QCOMPARE(fetch().error().kind, ExchangeError::Kind::noAccount); // no zone yet
}

// One record more than a page holds forces a second page. The mirror is queried directly, because
// the folder has to vanish between the two pages, which fetch() gives no chance to do.
void TestMirrorImport::laterPageThatFailsEndsTheQuery()
{
    for (int i = 0; i < Platform::CloudMirror::maximumResults + 1; ++i)
        writeRecord(u"r%1"_s.arg(i, 5, 10, QChar(u'0')),
                    clipFields(QUuid::createUuid().toString(QUuid::WithoutBraces), u"x"_s));
    auto first = m_mirror->query(SyncFolderService::zoneName, SyncFolderService::recordType);
    QVERIFY(first);
    QCOMPARE(first->records.size(), static_cast<size_t>(Platform::CloudMirror::maximumResults));
    // A cursor is present when more records remain; the next query needs it to go on.
    QVERIFY(first->cursor);
    QVERIFY(QDir(m_folder->root()).removeRecursively());
    const auto next = m_mirror->query(*first->cursor);
    QVERIFY(!next);
    // The failure must surface as an error. An empty page would look like the regular end, and the
    // missing records would go unnoticed.
    QCOMPARE(next.error().kind, Platform::CloudError::Kind::unreadable);
}

QTEST_GUILESS_MAIN(TestMirrorImport)
#include "TestMirrorImport.moc"
