// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/model/Category.h"
#include "Clipnest/model/ListQuery.h"
#include "Clipnest/model/StoreSchema.h"
#include "Clipnest/model/StoredClip.h"
#include "Platform/base/Paths.h"
#include "Platform/store/Context.h"
#include "Platform/store/Store.h"
#include "Platform/store/StoreConnection.h"
#include "support/TestDataFolder.h"

#include <QDir>
#include <QRegularExpression>
#include <QTest>

#include <SQLiteCpp/SQLiteCpp.h>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest;
using Platform::KeyPath;
using Platform::Predicate;

namespace
{

// The helpers and tests that open a StoreConnection of their own use this path too, so they reach
// the file the Store has open or has just closed.
QString storeFile()
{
    return QDir(Platform::Paths::dataDir()).filePath(StoreSchema::fileName());
}

/// The clips the searches run over: texts that fold in several ways, and one that has every trigram of
/// "voice" without containing it.
std::vector<StoredClip> fixtureClips()
{
    // Tests refer to these by position: 1 is the clip that gets removed, 2 the one that gets
    // changed, 0 the one with a link title and 4 the one in the trash. A new text belongs at the
    // end, and expected lists may need it as well.
    const QStringList texts{u"Straße 12"_s, u"ΣΊΣΥΦΟΣ"_s, u"Invoice 2024"_s, u"voi oic ice"_s, u"say \"hi\" now"_s};
    std::vector<StoredClip> clips;
    for (int i = 0; i < texts.size(); ++i) {
        StoredClip item;
        item.id = QUuid::createUuid();
        // One second apart, so sorting by creation time has no ties and the newest-first order is
        // 4, 3, 2, 1, 0.
        item.createdAt = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000 + i * 1000LL, Qt::UTC);
        item.itemType = u"Text"_s;
        item.string = texts[i];
        // Clips 1 and 3 come from Browser, clips 0, 2 and 4 from the accented name.
        item.appName = i % 2 ? u"Browser"_s : u"Éditeur"_s;
        item.contentLinkTitle = i == 0 ? std::optional(u"Weekly Report"_s) : std::nullopt;
        item.markedDelete = i == 4;
        clips.push_back(std::move(item));
    }
    return clips;
}

Predicate contains(const QString& key, const QString& text)
{
    return Predicate::comparison(KeyPath(key), Predicate::Operator::contains, text, Predicate::caseInsensitive);
}

// Without a predicate this asks for every clip. The false in the descriptor means descending.
Platform::FetchRequest newestFirst(std::optional<Predicate> predicate)
{
    Platform::FetchRequest request(StoredClip::entityName);
    request.predicate = std::move(predicate);
    request.sortDescriptors = {{u"createdAt"_s, false}};
    return request;
}

/// Whether a merge of the search index, of at most `pages` pages (all of it into one segment when negative), found
/// work to do.
bool mergeFindsWork(int pages)
{
    // A connection of its own, beside any the store has. Asking is itself a merge step, since the
    // command runs and does what work it finds within its page limit.
    auto connection = Platform::StoreConnection::open(storeFile());
    // A file that cannot be opened counts as work left, so the checks that expect no work fail
    // instead of passing unseen.
    if (!connection)
        return true;
    SQLite::Database& database = (*connection)->database();
    // The total covers the whole life of the connection, so only the difference tells what the
    // merge command changed.
    const int before = database.getTotalChanges();
    database.exec(
        QString(uR"(INSERT INTO "CDClipboardItem_search" ("CDClipboardItem_search", rank) VALUES ('merge', %1))"_s)
            .arg(pages)
            .toStdString());
    // One change when there was nothing to merge.
    return database.getTotalChanges() - before >= 2;
}

/// Writes the fixture's clips into a new file that `model` makes; what the file then holds, newest first.
std::optional<std::vector<Platform::ManagedObject>> writeFixture(const Platform::StoreModel& model)
{
    auto store = Platform::Store::open(storeFile(), model);
    if (!store)
        return std::nullopt;
    auto context = *(*store)->newContext(u"Test.Older"_s);
    // Stays empty when an insert, the save or the fetch fails, as each of these leaves the lambda
    // early. The caller checks it once.
    std::optional<std::vector<Platform::ManagedObject>> written;
    context->performAndWait([&] {
        for (const StoredClip& clip : fixtureClips())
            if (!context->insert(StoredClip::entityName, clip.values()))
                return;
        if (!context->save())
            return;
        if (auto fetched = context->fetch(newestFirst(std::nullopt)))
            written = std::move(*fetched);
    });
    // The store and its context are locals and go away on return, so the caller can open the same
    // file with a newer model.
    return written;
}

// Turns a failed fetch into a list holding the error message, so that a comparison with the
// expected texts fails and shows the reason. A clip without a string gives an empty text.
QStringList texts(Platform::Context& context, const Platform::FetchRequest& request)
{
    QStringList result;
    const auto objects = context.fetch(request);
    if (!objects)
        return {u"failed: "_s + objects.error().message};
    for (const Platform::ManagedObject& object : *objects)
        result.append(StoredClip::fromObject(object).string.value_or(QString()));
    return result;
}

} // namespace

// Compares what the search table and the indexes answer with what the texts hold. Several tests
// write a file with a model cut back to fewer migrations, close it and open it with the full
// model, so the upgrade runs on real rows. Since the store also writes search entries in the
// background, some checks run both before and after waitForSearchIndex().
class TestStoreSchema : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_folder = std::make_unique<TestDataFolder>(); }
    void cleanup() { m_folder.reset(); }
    void olderFileKeepsItsClipsAndSearches_data();
    void olderFileKeepsItsClipsAndSearches();
    void searchFollowsChangesAndDeletions();
    void countOfAShortSearchIsWhatTheScanFinds_data();
    void countOfAShortSearchIsWhatTheScanFinds();
    void pageStripCountIsWhatTheListHolds_data();
    void pageStripCountIsWhatTheListHolds();
    void bulkInsertKeepsTheLeftOutRowsOutOfTheCount();
    void upgradeLeavesMergingToTheStore();
    void backgroundMergeKeepsSearchesAndEnds();

private:
    // Replaced around each test, so a file made by an older model in one test is not met by the
    // next.
    std::unique_ptr<TestDataFolder> m_folder;
};

void TestStoreSchema::olderFileKeepsItsClipsAndSearches_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    // The texts of the clips expected, newest first, as texts() returns them.
    QTest::addColumn<QStringList>("found");
    QTest::newRow("folds capital sharp s") << u"string"_s << u"STRAẞE"_s << QStringList{u"Straße 12"_s};
    // The sharp s folds to one character and not to two, so a search with SS must not find it.
    QTest::newRow("folding is one character for one") << u"string"_s << u"STRASSE"_s << QStringList{};
    // The search ends in the final form of sigma and the text in a capital one; both fold to the
    // same letter.
    QTest::newRow("folds Greek") << u"string"_s << u"σίσυφος"_s << QStringList{u"ΣΊΣΥΦΟΣ"_s};
    // The clip "voi oic ice" has the trigrams voi, oic and ice, the same three as "voice". Finding
    // only the invoice shows that the text itself is checked after the trigrams.
    QTest::newRow("every trigram is not the text") << u"string"_s << u"VOICE"_s << QStringList{u"Invoice 2024"_s};
    QTest::newRow("trigrams of one clip in two places") << u"string"_s << u"oic ice"_s << QStringList{u"voi oic ice"_s};
    QTest::newRow("quotes are text") << u"string"_s << u"\"hi\""_s << QStringList{u"say \"hi\" now"_s};
    // Two characters make no trigram, so this search cannot be answered by looking one up.
    QTest::newRow("short text") << u"string"_s << u"ΣΥ"_s << QStringList{u"ΣΊΣΥΦΟΣ"_s};
    QTest::newRow("no match") << u"string"_s << u"invoices"_s << QStringList{};
    // If the search text were cut at the NUL, it would become "voice" and find the invoice.
    QTest::newRow("NUL character") << u"string"_s << QString(u"voice\0"_s) << QStringList{};
    // "Weekly" stands only in the link title of the first clip, and the search entry of a row must
    // not make it match for another attribute.
    QTest::newRow("text of another attribute is no match") << u"string"_s << u"weekly"_s << QStringList{};
    QTest::newRow("link title") << u"contentLinkTitle"_s << u"REPORT"_s << QStringList{u"Straße 12"_s};
    // Clips 4, 2 and 0 have this name, listed here from the newest to the oldest.
    QTest::newRow("application, accented")
        << u"appName"_s << u"ÉDIT"_s << QStringList{u"say \"hi\" now"_s, u"Invoice 2024"_s, u"Straße 12"_s};
}

// A file of the previous version is brought forward with its clips untouched, and its search entries are
// rebuilt so that every kind of search still finds exactly what the text holds.
void TestStoreSchema::olderFileKeepsItsClipsAndSearches()
{
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(QStringList, found);
    Platform::StoreModel older = StoreSchema::model();
    // Makes sure that cutting the list to two leaves at least one step for the upgrade to run.
    QVERIFY(older.migrations.size() > 2);
    older.migrations.resize(2);
    const auto before = writeFixture(older);
    QVERIFY(before);

    // Opening with the full model runs the steps the older file has not had.
    auto store = Platform::Store::open(storeFile(), StoreSchema::model());
    QVERIFY2(store, qPrintable(store ? QString() : store.error().message));
    auto context = *(*store)->newContext(u"Test.Current"_s);
    context->performAndWait([&] {
        const auto after = context->fetch(newestFirst(std::nullopt));
        QVERIFY(after);
        // Compares whole objects in order and not just their texts, so an attribute changed by the
        // upgrade would show.
        QVERIFY(*after == *before);
        QCOMPARE(texts(*context, newestFirst(contains(key, text))), found);
        QCOMPARE(*context->count(newestFirst(contains(key, text))), static_cast<int>(found.size()));
        // A count beside another condition goes another way through the store than the fetch does.
        const auto outsideTrash =
            Predicate::andPredicate({contains(key, text), Predicate::isFalse(KeyPath(u"markedDelete"_s))});
        const QStringList kept = texts(*context, newestFirst(outsideTrash));
        QCOMPARE(*context->count(newestFirst(outsideTrash)), static_cast<int>(kept.size()));
        // Only the clip with the quotes is in the trash. For the accented application name, for
        // example, 3 are found and 3 - 1 = 2 are kept.
        QCOMPARE(kept.size(), found.size() - found.count(u"say \"hi\" now"_s));
    });
}

void TestStoreSchema::searchFollowsChangesAndDeletions()
{
    auto store = *Platform::Store::open(storeFile(), StoreSchema::model());
    auto context = *store->newContext(u"Test.Context"_s);
    context->performAndWait([&] {
        std::vector<Platform::ObjectId> ids;
        for (const StoredClip& clip : fixtureClips())
            ids.push_back(*context->insert(StoredClip::entityName, clip.values()));
        // Saved first, so the change and the removal below apply to rows already in the file, with
        // the earlier texts.
        QVERIFY(context->save());
        // The old text must stop matching and the new one start, which needs the row's search
        // entry replaced and not merely added to.
        QVERIFY(context->update(ids[2], {{u"string"_s, u"Receipt"_s}}));
        QVERIFY(context->remove(ids[1]));
        QVERIFY(context->save());
        QCOMPARE(texts(*context, newestFirst(contains(u"string"_s, u"invoice"_s))), QStringList{});
        QCOMPARE(texts(*context, newestFirst(contains(u"string"_s, u"RECEIPT"_s))), QStringList{u"Receipt"_s});
        QCOMPARE(*context->count(newestFirst(contains(u"string"_s, u"σίσυφος"_s))), 0);
        // Clips 1 and 3 came from Browser and clip 1 is gone, which leaves 1.
        QCOMPARE(*context->count(newestFirst(contains(u"appName"_s, u"browser"_s))), 1);
    });
}

void TestStoreSchema::countOfAShortSearchIsWhatTheScanFinds_data()
{
    QTest::addColumn<QString>("text");
    // Mostly two characters, with one and three as neighbours on either side. The last text is two
    // characters but three UTF-16 units, so counting units would take it for a longer search. The
    // quotes and the space must be searched for as plain text.
    for (const QString& text :
         {u"ss"_s,  u"SS"_s, u"24"_s, u"ok"_s, u"OK"_s, u"ΣΥ"_s,  u"ος"_s, u"σί"_s, u"ße"_s, u"\"h"_s,
          u"i\""_s, u"br"_s, u"ly"_s, u"é"_s,  u"s"_s,  u"voi"_s, u"Ka"_s, u"zq"_s, u" n"_s, u"🎉x"_s})
        QTest::newRow(qPrintable(text)) << text;
}

// A search of two characters is counted through the search table, and the pages of the main window's list
// come from that count: it must be what the scan of the texts finds, in a file brought forward from before the
// entries held pairs, for clips written since and for rows whose entries are not written yet.
void TestStoreSchema::countOfAShortSearchIsWhatTheScanFinds()
{
    QFETCH(QString, text);
    Platform::StoreModel older = StoreSchema::model();
    older.migrations.resize(4);
    // Also the record of what the store should hold: scan() reads it, so every change made to the
    // store below has to be made here too.
    std::vector<StoredClip> clips = fixtureClips();
    {
        auto store = Platform::Store::open(storeFile(), older);
        QVERIFY(store);
        auto context = *(*store)->newContext(u"Test.Older"_s);
        context->performAndWait([&] {
            for (const StoredClip& clip : clips)
                QVERIFY(context->insert(StoredClip::entityName, clip.values()));
            QVERIFY(context->save());
        });
    }
    {
        // This build's tokenizer wrote the older file's entries with pairs; without entries at all, the file
        // holds less than an older build left, and the step must write every one again.
        auto connection = Platform::StoreConnection::open(storeFile());
        QVERIFY(connection);
        (*connection)
            ->database()
            .exec(R"(INSERT INTO "CDClipboardItem_search" ("CDClipboardItem_search") VALUES ('delete-all'))");
    }
    auto store = Platform::Store::open(storeFile(), StoreSchema::model());
    QVERIFY2(store, qPrintable(store ? QString() : store.error().message));
    auto context = *(*store)->newContext(u"Test.Current"_s);
    // Pairs in lower and mixed case, and one text whose pair includes a character outside the
    // 16-bit range.
    const QStringList later{u"ok"_s, u"Ka"_s, u"x🎉x 24"_s};
    // Fixes which columns are given and in what order; each row passed to insertUnindexed has to
    // follow it.
    const auto columns = *Platform::InsertColumns::make((*store)->model(), StoredClip::entityName,
                                                        {u"id"_s, u"createdAt"_s, u"string"_s});
    context->performAndWait([&] {
        for (const QString& string : later) {
            StoredClip item;
            item.id = QUuid::createUuid();
            item.createdAt = QDateTime::fromMSecsSinceEpoch(1'800'000'000'000, Qt::UTC);
            item.string = string;
            QVERIFY(context->insert(StoredClip::entityName, item.values()));
            clips.push_back(item);
        }
        using Platform::StoreSql::SqlValue;
        auto textValue = [](const QString& string) { return SqlValue{SqlValue::Type::text, 0, 0, string.toUtf8()}; };
        const QString imported = u"Imported OK Σί"_s;
        // Writes the row without its search entry, so until the store catches up a count has to
        // find this text in some other way.
        QVERIFY(context->insertUnindexed(columns, {textValue(QUuid::createUuid().toString(QUuid::WithoutBraces)),
                                                   SqlValue{SqlValue::Type::integer, 1'800'000'000'000, 0, {}},
                                                   textValue(imported)}));
        // Only the string is set, because it is the only attribute of the imported row that scan()
        // looks at.
        StoredClip item;
        item.string = imported;
        clips.push_back(item);
        QVERIFY(context->save());
    });

    // Works out the expected answer without the store, by folding and searching each text in turn.
    // It is run afresh at each comparison, since the clips change between rounds.
    const auto scan = [&] {
        QStringList scanned;
        for (const StoredClip& clip : clips) {
            // Leaves out the trash, as the second half of the search predicate does.
            if (clip.markedDelete)
                continue;
            const QString folded = text.toCaseFolded();
            // The attributes the list's search covers. One match is enough, and the break keeps a
            // clip that matches in two of them from being listed twice.
            for (const auto& value : {clip.string, clip.name, clip.appName, clip.contentLinkTitle})
                if (value && value->toCaseFolded().contains(folded)) {
                    scanned.append(*clip.string);
                    break;
                }
        }
        // Several clips share a creation time, so their order from the store is not fixed; both
        // sides are sorted before they are compared.
        scanned.sort();
        return scanned;
    };
    const Predicate search = Predicate::andPredicate(
        {ListQuery::searchPredicate(text, false), Predicate::isFalse(KeyPath(u"markedDelete"_s))});
    // While the store writes the entries again, once it has, and once rows it wrote them for changed or went
    // and a new row took the rowid of the last.
    for (int round = 0; round < 3; ++round) {
        // Round 0 does not wait, so it may meet entries that are still being written. From round 1
        // on they are complete.
        if (round == 1)
            (*store)->waitForSearchIndex();
        if (round == 2) {
            // Changes the rows behind the context's back, so that only the database itself can
            // keep the search entries in step.
            auto connection = Platform::StoreConnection::open(storeFile());
            QVERIFY(connection);
            SQLite::Database& database = (*connection)->database();
            // The last row is the imported one. Once it is gone, its rowid is free for the insert
            // below, and an entry left over from it would then point to the wrong text.
            QCOMPARE(database.exec(
                         R"(DELETE FROM "CDClipboardItem" WHERE rowid = (SELECT max(rowid) FROM "CDClipboardItem"))"),
                     1);
            // Matches whole values only, so exactly one row changes; the search for "ok" must
            // still find it under its new text.
            QCOMPARE(database.exec(R"(UPDATE "CDClipboardItem" SET "string" = 'Okapi' WHERE "string" = 'ok')"), 1);
            // Makes sure the record's last clip is the row just deleted before it is dropped from
            // the record too.
            QCOMPARE(clips.back().string, std::optional(u"Imported OK Σί"_s));
            clips.pop_back();
            for (StoredClip& clip : clips)
                if (clip.string == u"ok"_s)
                    clip.string = u"Okapi"_s;
            StoredClip item;
            item.id = QUuid::createUuid();
            item.createdAt = QDateTime::fromMSecsSinceEpoch(1'800'000'001'000, Qt::UTC);
            // Holds pairs that the searches look for, so a reused rowid with stale or absent
            // entries gives a wrong count.
            item.string = u"ka ΣΥ ok"_s;
            clips.push_back(item);
            context->performAndWait([&] {
                QVERIFY(context->insert(StoredClip::entityName, item.values()));
                QVERIFY(context->save());
            });
        }
        context->performAndWait([&] {
            QStringList found = texts(*context, newestFirst(search));
            found.sort();
            QCOMPARE(found, scan());
            // The count and the fetch go different ways through the store, so each is held against
            // the scan.
            QCOMPARE(*context->count(newestFirst(search)), static_cast<int>(scan().size()));
        });
    }
}

void TestStoreSchema::pageStripCountIsWhatTheListHolds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("category"); // 0 all, 1 links, 2 the trash
    QTest::addColumn<bool>("caseSensitive");
    // Whether countAroundRareRows is expected to take the request: here for the whole list, either
    // without a search or with two characters regardless of case. Other rows are counted another
    // way.
    QTest::addColumn<bool>("throughRareRows");
    const int all = 0;
    QTest::newRow("no search") << QString() << all << false << true;
    // Too short to search, so it must be counted like the list without a search.
    QTest::newRow("one character is no search") << u"k"_s << all << false << true;
    QTest::newRow("two characters") << u"ka"_s << all << false << true;
    QTest::newRow("two characters, capitals") << u"KA"_s << all << false << true;
    QTest::newRow("two characters, case-sensitive") << u"Ka"_s << all << true << false;
    QTest::newRow("two characters, no match") << u"zq"_s << all << false << true;
    QTest::newRow("three characters") << u"kar"_s << all << false << false;
    QTest::newRow("two characters in a kind") << u"ka"_s << 1 << false << false;
    QTest::newRow("two characters in the trash") << u"ka"_s << 2 << false << false;
    QTest::newRow("the trash") << QString() << 2 << false << false;
}

// The main window's count leaves out the rows in the trash and those that are no clips through an index of
// such rows: it must be what the list holds, in a file brought forward from the version before that index, for
// clips trashed or restored since, rows that are no clips, and a row whose entry is not written yet.
void TestStoreSchema::pageStripCountIsWhatTheListHolds()
{
    QFETCH(QString, text);
    QFETCH(int, category);
    QFETCH(bool, caseSensitive);
    QFETCH(bool, throughRareRows);
    // A warning that names this index fails the test even when the counts still agree.
    QTest::failOnWarning(QRegularExpression(u"index of rare rows"_s));
    // Fills in everything a listed clip needs, source included, so the exceptions below each lack
    // just what is taken from them.
    auto clip = [](const QString& string, const QString& type = u"Text"_s) {
        StoredClip item;
        item.id = QUuid::createUuid();
        item.createdAt = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
        item.itemType = type;
        item.string = string;
        item.appName = u"Editor"_s;
        item.appBundleId = u"org.example.Editor"_s;
        item.appUrl = QUrl(u"file:///usr/bin/editor"_s);
        return item;
    };
    // The first six keep their positions, because the changes below and the ids refer to them by
    // index. "Skat" has the pair inside the word, and "Baku" lacks it.
    std::vector<StoredClip> clips{
        clip(u"Karte"_s), clip(u"Kakao"_s), clip(u"kart"_s), clip(u"Skat"_s), clip(u"https://ka.example"_s, u"Link"_s),
        clip(u"Baku"_s)};
    clips[1].markedDelete = true;                            // restored later
    clips[4].contentLinkUrl = QUrl(u"https://ka.example"_s); // a link clip
    StoredClip noApp = clip(u"Kanu"_s);
    noApp.appName.reset();
    StoredClip noAddress = clip(u"kahl"_s, u"Link"_s);
    StoredClip unknownKind = clip(u"Kai"_s, u"Hologram"_s);
    // Both in the trash and of an unknown kind, so it would be taken off twice if the two groups
    // were subtracted separately.
    StoredClip trashedNoClip = clip(u"Kamin"_s, u"Hologram"_s);
    trashedNoClip.markedDelete = true;
    for (const StoredClip& item : {noApp, noAddress, unknownKind, trashedNoClip})
        clips.push_back(item);

    Platform::StoreModel older = StoreSchema::model();
    // Only five steps, and no description of the rare rows either, since the file of that version
    // has no such index.
    older.migrations.resize(5);
    older.rareRows.reset();
    // Runs parallel to clips. The ids are used again after the file has been closed and upgraded.
    std::vector<Platform::ObjectId> ids;
    {
        auto store = Platform::Store::open(storeFile(), older);
        QVERIFY(store);
        auto context = *(*store)->newContext(u"Test.Older"_s);
        context->performAndWait([&] {
            for (const StoredClip& item : clips)
                ids.push_back(*context->insert(StoredClip::entityName, item.values()));
            QVERIFY(context->save());
        });
    }
    auto store = Platform::Store::open(storeFile(), StoreSchema::model());
    QVERIFY2(store, qPrintable(store ? QString() : store.error().message));
    auto context = *(*store)->newContext(u"Test.Current"_s);
    context->performAndWait([&] {
        // One clip leaves the trash and another enters it, so the index has to lose a row as well
        // as gain one.
        QVERIFY(context->update(ids[1], {{u"markedDelete"_s, false}}));
        QVERIFY(context->update(ids[2], {{u"markedDelete"_s, true}}));
        QVERIFY(context->save());
        // Names the source columns as well, so the imported row is a complete clip and belongs in
        // the list.
        const auto columns = *Platform::InsertColumns::make(
            (*store)->model(), StoredClip::entityName,
            {u"id"_s, u"createdAt"_s, u"itemType"_s, u"string"_s, u"appName"_s, u"appBundleId"_s, u"appUrl"_s});
        using Platform::StoreSql::SqlValue;
        auto textValue = [](const QString& string) { return SqlValue{SqlValue::Type::text, 0, 0, string.toUtf8()}; };
        QVERIFY(context->insertUnindexed(columns,
                                         {textValue(QUuid::createUuid().toString(QUuid::WithoutBraces)),
                                          SqlValue{SqlValue::Type::integer, 1'800'000'000'000, 0, {}},
                                          textValue(u"Text"_s), textValue(u"Imported Kabel"_s), textValue(u"Editor"_s),
                                          textValue(u"org.example.Editor"_s), textValue(u"file:///usr/bin/editor"_s)}));
        QVERIFY(context->save());
    });

    ListQuery::Main main;
    // The order must match the numbers in the category column of the data function.
    const Category categories[] = {Category::all(), Category::itemType(ItemType::link), Category::trash()};
    main.category = categories[category];
    main.searchText = text;
    Preference settings;
    settings.usesCaseSensitiveWhenSearch = caseSensitive;
    Platform::FetchRequest request = ListQuery::mainRequest(main, settings);
    // Without a limit the fetch returns the whole list and not one page, so its size can be
    // compared with the count.
    request.fetchLimit = 0;
    request.fetchOffset = 0;
    const Platform::StoreModel& model = (*store)->model();
    // Asks the SQL builder directly which way the count goes. The numbers alone would not tell, as
    // the other way gives the same result.
    QCOMPARE(Platform::StoreSql::countAroundRareRows(request, *model.entity(StoredClip::entityName),
                                                     (*store)->identifier(), model.searchIndexesPairs, *model.rareRows)
                 .has_value(),
             throughRareRows);
    // The first round may run before the imported row's search entry is written, the second runs
    // after it.
    for (int round = 0; round < 2; ++round) {
        if (round == 1)
            (*store)->waitForSearchIndex();
        context->performAndWait([&] {
            const auto listed = context->fetch(request);
            QVERIFY(listed);
            // Guards against two wrong zeros agreeing; only the search for "zq" may find nothing.
            QVERIFY(!listed->empty() || text == u"zq"_s);
            QCOMPARE(*context->count(request), static_cast<int>(listed->size()));
        });
    }
}

void TestStoreSchema::bulkInsertKeepsTheLeftOutRowsOutOfTheCount()
{
    auto store = Platform::Store::open(storeFile(), StoreSchema::model());
    QVERIFY2(store, qPrintable(store ? QString() : store.error().message));
    auto context = *(*store)->newContext(u"Test.Bulk"_s);
    const auto columns = *Platform::InsertColumns::make(
        (*store)->model(), StoredClip::entityName,
        {u"id"_s, u"createdAt"_s, u"itemType"_s, u"string"_s, u"appName"_s, u"appBundleId"_s, u"appUrl"_s});
    using Platform::StoreSql::SqlValue;
    auto textValue = [](const QString& string) { return SqlValue{SqlValue::Type::text, 0, 0, string.toUtf8()}; };
    constexpr int rows = 4;
    // One flat list, row after row: 4 rows of 7 values make 28, each row in the order of the
    // columns above.
    std::vector<SqlValue> values;
    for (int i = 0; i < rows; ++i) {
        values.push_back(textValue(QUuid::createUuid().toString(QUuid::WithoutBraces)));
        values.push_back(SqlValue{SqlValue::Type::integer, 1'800'000'000'000 + i, 0, {}});
        values.push_back(textValue(u"Text"_s));
        values.push_back(textValue(u"Imported %1"_s.arg(i)));
        // A row without its source cannot become a clip, so the lists leave it out.
        values.push_back(i == 2 ? SqlValue{} : textValue(u"Editor"_s));
        values.push_back(textValue(u"org.example.Editor"_s));
        values.push_back(textValue(u"file:///usr/bin/editor"_s));
    }
    // The default list: no search and default settings, which is what the main window counts.
    Platform::FetchRequest request = ListQuery::mainRequest(ListQuery::Main{}, Preference{});
    request.fetchLimit = 0;
    context->performAndWait([&] {
        // The rows are all of the store, so its indexes are built at the save.
        QVERIFY(context->setIndexesAside(StoredClip::entityName, rows));
        QVERIFY(context->insertUnindexed(columns, values));
        QVERIFY(context->save());
        // Row 2 has no application name, so 3 of the 4 rows are listed, and the count has to
        // agree.
        QCOMPARE(context->fetch(request)->size(), size_t{rows - 1});
        QCOMPARE(*context->count(request), rows - 1);
    });
}

// The writers leave the search index's merges to the store; an older build refuses the file.
void TestStoreSchema::upgradeLeavesMergingToTheStore()
{
    Platform::StoreModel older = StoreSchema::model();
    // Pins the number of steps, so that cutting to 7 drops exactly the last one. A new step makes
    // this fail, and the numbers here then need another look.
    QCOMPARE(older.migrations.size(), size_t{8});
    older.migrations.resize(7);
    QVERIFY(writeFixture(older));
    {
        auto store = Platform::Store::open(storeFile(), StoreSchema::model());
        QVERIFY2(store, qPrintable(store ? QString() : store.error().message));
        auto context = *(*store)->newContext(u"Test.Current"_s);
        context->performAndWait([&] {
            // The entries written under the older model must still be found after the step.
            QCOMPARE(texts(*context, newestFirst(contains(u"string"_s, u"VOICE"_s))), QStringList{u"Invoice 2024"_s});
        });
        auto connection = Platform::StoreConnection::open(storeFile());
        QVERIFY(connection);
        // Reads the settings FTS5 keeps in its own config table. The pattern picks the names that
        // end in merge.
        SQLite::Statement option((*connection)->database(),
                                 R"(SELECT "k", "v" FROM "CDClipboardItem_search_config" WHERE "k" LIKE '%merge')");
        QMap<QString, int> options;
        while (option.executeStep())
            options.insert(QString::fromStdString(option.getColumn(0).getString()), option.getColumn(1).getInt());
        // With automerge at 0, ordinary writes start no merging of their own, which leaves it to
        // the store. The map is compared whole, so a missing or extra setting fails too.
        QCOMPARE(options, (QMap<QString, int>{{u"automerge"_s, 0}, {u"crisismerge"_s, 64}, {u"usermerge"_s, 16}}));
    }
    // The scope above has closed the store. The file now has one step more than this model knows,
    // and that must be reported as a newer schema and not as a damaged file.
    const auto refused = Platform::Store::open(storeFile(), older);
    QVERIFY(!refused);
    QCOMPARE(refused.error().kind, Platform::StoreError::Kind::newerSchema);
}

// Bulk writes, small ones, changes and deletions leave segments the writers do not merge; the store merges them
// once it may, into one segment after a bulk write, and stops when nothing is left to merge. The searches find
// the same before and after. (A merge that never ends leaves the wait, and the test, to its time limit.)
void TestStoreSchema::backgroundMergeKeepsSearchesAndEnds()
{
    auto store = *Platform::Store::open(storeFile(), StoreSchema::model());
    auto context = *store->newContext(u"Test.Context"_s);
    // Used in turn by i % 5, so in each bulk write of 500 every word gets 100 rows.
    const QStringList words{u"alpha"_s, u"Straße"_s, u"gamma"_s, u"δέλτα"_s, u"echo"_s};
    // Each of these must find something. "o 7", for instance, is found in "echo 74 0", as row 74
    // takes the fifth word, and "mm" is a pair inside "gamma".
    const QStringList searches{u"alpha"_s, u"STRAẞE 1"_s, u"ße 2"_s, u"ΔΈΛ"_s, u"mm"_s, u"o 7"_s, u"small"_s};
    const auto answers = [&] {
        QStringList found;
        context->performAndWait([&] {
            for (const QString& text : searches) {
                const Platform::FetchRequest request = newestFirst(ListQuery::searchPredicate(text, false));
                // One line for each search with its texts and its count, so both are compared
                // later. "small" ends in (12): 20 are inserted, 4 are changed to another text and
                // 4 are removed.
                found.append(text + u": "_s + texts(*context, request).join(u", "_s) + u" ("_s +
                             QString::number(*context->count(request)) + u')');
            }
        });
        return found;
    };
    QStringList before;
    {
        // While this is held the store does not work on the search index, so the segments pile up
        // and the first answers come from an unmerged index.
        const auto hold = store->holdSearchIndex();
        context->performAndWait([&] {
            int n = 0;
            const auto insert = [&](const QString& string) {
                StoredClip item;
                item.id = QUuid::createUuid();
                // Counting n up gives each row its own time, so the order of the texts is the same
                // before and after the merge.
                item.createdAt = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000 + 1000LL * n++, Qt::UTC);
                item.itemType = u"Text"_s;
                item.string = string;
                return *context->insert(StoredClip::entityName, item.values());
            };
            for (int bulk = 0; bulk < 2; ++bulk) {
                for (int i = 0; i < 500; ++i)
                    insert(u"%1 %2 %3"_s.arg(words[i % words.size()]).arg(i).arg(bulk));
                // One save for 500 rows, twice, in contrast to the small saves that follow.
                QVERIFY(context->save());
            }
            for (int i = 0; i < 20; ++i) {
                const Platform::ObjectId id = insert(u"small %1 %2"_s.arg(words[i % words.size()]).arg(i));
                // Rows 1, 6, 11 and 16 are changed, and rows 3, 8, 13 and 18 are removed, each in
                // the same save as its insert.
                if (i % 5 == 1)
                    QVERIFY(context->update(id, {{u"string"_s, u"changed %1"_s.arg(i)}}));
                if (i % 5 == 3)
                    QVERIFY(context->remove(id));
                QVERIFY(context->save());
            }
        });
        // Without work to do at this point, the checks after the wait would prove nothing.
        QVERIFY(mergeFindsWork(-1));
        before = answers();
    }
    // The hold ended with the scope, so the store may merge now, and this waits until it has
    // finished.
    store->waitForSearchIndex();
    // Negative asks for everything in one segment, so finding no work means that this state has
    // been reached. The positive call then checks that no ordinary merge is left either.
    QVERIFY(!mergeFindsWork(-1));
    QVERIFY(!mergeFindsWork(1));
    QCOMPARE(answers(), before);
    // A search that finds nothing would compare equal whatever the merge did, so lines ending in
    // (0) are reported.
    const QStringList unfound = before.filter(QRegularExpression(u"\\(0\\)$"_s));
    QVERIFY2(unfound.isEmpty(), qPrintable(unfound.join(u"; "_s)));
}

QTEST_GUILESS_MAIN(TestStoreSchema)
#include "TestStoreSchema.moc"
