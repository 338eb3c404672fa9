// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/list/ClipListServices.h"
#include "Clipnest/list/ClipListState.h"
#include "Clipnest/model/ClipboardItem.h"
#include "Clipnest/model/Database.h"
#include "Clipnest/model/ItemsLoader.h"
#include "Clipnest/model/Store.h"
#include "Platform/base/Paths.h"
#include "support/LogLines.h"
#include "support/StoreFixture.h"
#include "support/StoredClips.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include <SQLiteCpp/Database.h>

using namespace Clipnest;

namespace
{

// Checks how stored clips turn into the records of a list, first by running ItemsLoader::process
// on plain records, then by whole loads through ClipListState over a store on disk. The list tests
// share one path: rows go into the fixture's database, reload() starts a load, and a signal spy
// shows when the result is published, so items() is read after that wait. The remaining tests look
// at single clips: the shortened text a record keeps, the whole text read back from the store, and
// the rich text of a clip that was deleted.
ClipboardItem record(ItemType type, const QString& text)
{
    ClipboardItem item;
    item.id = QUuid::createUuid();
    item.itemType = type;
    item.string = text;
    switch (type) {
    case ItemType::richText:
        item.itemContent = ItemContent::RichText{text};
        break;
    case ItemType::image:
        // Reuses item.id, so the id has to be assigned before the switch.
        item.itemContent = ItemContent::Image{item.id, {}, {}};
        break;
    default:
        item.itemContent = ItemContent::Text{text};
        break;
    }
    return item;
}

/// The list view as far as the loader reaches it; no real one exists below the interface modules.
class FakeListController : public ListController
{
public:
    void selectItem(int index) override { selected.append(index); }
    void closePopover() override {}
    // Indexes in the order they came in. Comparing the whole list also catches a selection that
    // should not have happened.
    QList<int> selected;
};

// Ten rows are more than any test using these settings inserts (four at most), so a missing row
// there is due to filtering and not to the limit.
Preference settings()
{
    Preference preference;
    preference.fetchLimitSideWindow = Preference::FetchLimit::l10;
    return preference;
}

} // namespace

class TestItemsLoader : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init() and cleanup() around every test function and every data row, also after
    // a failure. The exact row counts below depend on starting without rows from an earlier test.
    void init() { m_data = std::make_unique<StoreFixture>(); }
    void cleanup() { m_data.reset(); }
    void hidesRepeatsNearTheTop_data();
    void hidesRepeatsNearTheTop();
    void publishesAndSelectsALiveInsertOnAFakeList();
    void rowsThatMakeNoClipAreLeftOutAndLoggedOnce();
    void mainListCountsItsPagesAndReloadsOnASyncSwitch();
    void loadWithoutAStoreChangesNothing();
    void richTextOfADeletedClipIsNone();
    void recordsKeepABoundedStart_data();
    void recordsKeepABoundedStart();
    void listRecordsOfLongTextsCarryTheirStartOnly();

private:
    std::unique_ptr<StoreFixture> m_data;
};

void TestItemsLoader::hidesRepeatsNearTheTop_data()
{
    // Each letter is one record, newest first: t = text, r = rich text, i = image, e = empty text; the
    // character after it is its text. "=" in the expected list marks the same record kept.
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<QStringList>("shown");
    // Counted from 0, the copies are at 1 and 3. Both lie within the first six places, so the
    // later one, which is the older clip, is dropped.
    QTest::newRow("repeat at 1 and 3: the newer stays")
        << QStringList{u"t0"_s, u"ta"_s, u"t1"_s, u"ta"_s} << QStringList{u"t0"_s, u"ta"_s, u"t1"_s};
    // Here the copies are at 7 and 8 counted from 0, behind the first six places, and a repeat
    // there is kept.
    QTest::newRow("repeat at 8 and 9: both stay")
        << QStringList{u"t0"_s, u"t1"_s, u"t2"_s, u"t3"_s, u"t4"_s, u"t5"_s, u"t6"_s, u"ta"_s, u"ta"_s}
        << QStringList{u"t0"_s, u"t1"_s, u"t2"_s, u"t3"_s, u"t4"_s, u"t5"_s, u"t6"_s, u"ta"_s, u"ta"_s};
    // Only plain text takes part in the comparison; equal rich texts may differ in their styling.
    QTest::newRow("rich text repeats stay") << QStringList{u"ra"_s, u"ra"_s} << QStringList{u"ra"_s, u"ra"_s};
    // The five rich texts fill places 0 to 4, the first "ta" takes place 5, the last of the six,
    // and the second falls outside at 6. If plain texts alone were counted, the second "ta" would
    // be hidden.
    QTest::newRow("rich text uses up a place of the six")
        << QStringList{u"r0"_s, u"r1"_s, u"r2"_s, u"r3"_s, u"r4"_s, u"ta"_s, u"ta"_s}
        << QStringList{u"r0"_s, u"r1"_s, u"r2"_s, u"r3"_s, u"r4"_s, u"ta"_s, u"ta"_s};
    QTest::newRow("empty text goes, an image without text stays")
        << QStringList{u"e"_s, u"i"_s, u"ta"_s} << QStringList{u"i"_s, u"ta"_s};
}

void TestItemsLoader::hidesRepeatsNearTheTop()
{
    QFETCH(QStringList, records);
    QFETCH(QStringList, shown);
    std::vector<ClipboardItem> items;
    for (const QString& code : records) {
        // The codes "e" and "i" have nothing after the letter, so their text is empty.
        const QString text = code.mid(1);
        // "t" and "e" both end up as plain text; an "e" differs by its empty string alone.
        const ItemType type = code[0] == u'r' ? ItemType::richText : code[0] == u'i' ? ItemType::image : ItemType::text;
        items.push_back(record(type, text));
    }
    // A limit of 100 is far above the longest data row, so whatever is missing was filtered out.
    const auto result = ItemsLoader::process(items, 100);
    QStringList codes;
    for (size_t i = 0; i < result.size(); ++i) {
        QCOMPARE(result[i].index, static_cast<int>(i)); // numbered without gaps
        const ClipboardItem& item = result[i];
        // Turns each result back into its code, so that a failed comparison prints readable lists
        // instead of records.
        const QChar kind = item.itemType == ItemType::richText ? u'r' : item.itemType == ItemType::image ? u'i' : u't';
        codes.append(kind + item.string);
    }
    QCOMPARE(codes, shown);

    // The same id twice: only the first, wherever it stands; the limit cuts after filtering.
    std::vector<ClipboardItem> twice(12, record(ItemType::text, u"x"_s));
    // The vector starts as twelve copies of one record, all with the same id. Replacing 1 to 11
    // leaves twelve different ids.
    for (size_t i = 1; i < twice.size(); ++i)
        twice[i] = record(ItemType::text, QString::number(i));
    // The copy keeps the id of record 10 and lands at place 12. Both are behind the first six
    // places, where equal texts would stay, so it is the id that removes it: 13 go in, 12 come
    // out.
    twice.push_back(twice[10]);
    QCOMPARE(ItemsLoader::process(twice, 100).size(), 12u);
    QCOMPARE(ItemsLoader::process(twice, 5).size(), 5u);
}

void TestItemsLoader::publishesAndSelectsALiveInsertOnAFakeList()
{
    Database& database = m_data->database;
    // The larger number makes the older clip: "old" with 10 is listed above "copied again" with
    // 30.
    StoredClips::insert(database, StoredClips::text(u"copied again"_s, 30));
    StoredClips::insert(database, StoredClips::text(u"old"_s, 10));

    ClipListState holder(ClipListState::Place::side, database, ClipListServices::none(), settings);
    FakeListController controller;
    holder.setController(&controller);
    // The spy is connected before reload(), so the first publish cannot be missed.
    QSignalSpy published(&holder, &ClipListState::itemsChanged);
    holder.reload();
    // The flag is set within reload() itself, while the result arrives later through the event
    // loop that QTRY_COMPARE keeps running.
    QVERIFY(holder.loadingState().isLoading());
    QTRY_COMPARE(published.count(), 1);
    QVERIFY(!holder.loadingState().isLoading());
    QCOMPARE(holder.items().size(), 2u);
    QCOMPARE(holder.items()[0].string, u"old"_s);
    QVERIFY(controller.selected.isEmpty()); // the first publish selects nothing

    // The same text copied again, unsaved as the clip writer leaves it until the debounced save: the new copy
    // goes on top and the older one near the top is hidden.
    const auto context = database.backgroundContext();
    // performAndWait returns after the insert has run, so the lambda may capture locals by
    // reference. There is no save here: the list has to react to the insert alone.
    context->performAndWait(
        [&] { QVERIFY(context->insert(StoredClip::entityName, StoredClips::text(u"copied again"_s).values())); });
    QTRY_COMPARE(published.count(), 2);
    // Three rows exist now. Newest first they are "copied again", "old", "copied again", and the
    // last one is hidden as a repeat within the first six.
    QCOMPARE(holder.items().size(), 2u);
    QCOMPARE(holder.items()[0].string, u"copied again"_s);
    QCOMPARE(holder.items()[1].string, u"old"_s);
    QCOMPARE(holder.items()[1].index, 1);
    QCOMPARE(controller.selected, QList<int>{0});

    // A change below the top publishes without selecting.
    context->performAndWait([&] {
        // Record 1 is "old". Its name changes but the top record stays the same, which is what
        // tells this publish from the one before.
        ClipboardItem::managedItem({holder.items()[1]}, *context, [](StoredClip& item) { item.name = u"n"_s; });
    });
    QTRY_COMPARE(published.count(), 3);
    QCOMPARE(holder.items()[1].name, u"n"_s);
    QCOMPARE(controller.selected, QList<int>{0});
}

void TestItemsLoader::rowsThatMakeNoClipAreLeftOutAndLoggedOnce()
{
    Database& database = m_data->database;
    StoredClips::insert(database, StoredClips::text(u"readable"_s, 30));
    // A row another program wrote: every field the store's filter asks for is there, but its id does not read.
    StoredClips::insert(database, StoredClips::text(u"secret with a broken id"_s, 20));
    {
        // A second, direct connection to the store's file gets past the checks of the store's own
        // interface. The block closes it again before the list loads.
        SQLite::Database raw(QDir(Platform::Paths::dataDir()).filePath(u"Clipnest2.sqlite"_s).toStdString(),
                             SQLite::OPEN_READWRITE);
        const std::string table = '"' + StoredClip::entityName.toStdString() + '"';
        // The pattern matches the end of the second text only, so "readable" keeps its valid id.
        raw.exec("UPDATE " + table + " SET \"id\" = 'not an identifier' WHERE \"string\" LIKE '%broken id'");
    }

    LogLines log("clipnest.model");
    ClipListState holder(ClipListState::Place::side, database, ClipListServices::none(), settings);
    QSignalSpy published(&holder, &ClipListState::itemsChanged);
    // Both loads meet the broken row and leave it out, yet the log must hold one line about it,
    // not one per load.
    for (int load = 1; load <= 2; ++load) {
        holder.reload();
        QTRY_COMPARE(published.count(), load);
        QCOMPARE(holder.items().size(), 1u);
    }
    const QStringList lines = log.lines();
    QCOMPARE(lines.filter(u"left out of the list"_s).size(), 1);
    // A clip can hold private text, so the log line must not quote it.
    QVERIFY(lines.filter(u"secret"_s).isEmpty());
}

void TestItemsLoader::mainListCountsItsPagesAndReloadsOnASyncSwitch()
{
    Database& database = m_data->database;
    for (int i = 0; i < 25; ++i) {
        StoredClip item = StoredClips::text(u"clip %1"_s.arg(i), i);
        // True for 0, 5, 10, 15 and 20: five clips in the trash and twenty outside it.
        item.markedDelete = i % 5 == 0;
        StoredClips::insert(database, item);
    }
    // The main list takes its page size from fetchLimit, whereas settings() above sets the side
    // window's limit.
    ClipListState holder(ClipListState::Place::main, database, ClipListServices::none(), [] {
        Preference preference;
        preference.fetchLimit = Preference::FetchLimit::l10;
        return preference;
    });
    QSignalSpy published(&holder, &ClipListState::itemsChanged);
    QSignalSpy counted(&holder, &ClipListState::paginationChanged);
    holder.reload();
    // The total is announced by a signal of its own. By the time it arrives, the page itself must
    // be in place too, as the next line reads it.
    QTRY_COMPARE(counted.count(), 1);
    QCOMPARE(holder.items().size(), 10u);
    // The total covers the whole category and not the page: 20 clips at 10 a page make 2 pages,
    // with 10 records loaded.
    QCOMPARE(holder.main().pagination.totalItemsCount, 20);
    QCOMPARE(holder.main().pagination.pageCount, 2);

    ClipListState::Main trash = holder.main();
    trash.category = Category::trash();
    // Clears the page and total of the former category, so the trash starts at its first page.
    trash.pagination = {};
    holder.setMain(trash);
    holder.reload();
    QTRY_COMPARE(counted.count(), 2);
    QCOMPARE(holder.items().size(), 5u);
    QCOMPARE(holder.main().pagination.pageCount, 1);

    // No reload() follows from here on; the notification alone has to bring about one more
    // publish.
    const int before = published.count();
    Platform::NotificationCenter::defaultCenter().post(Database::didToggleSync);
    QTRY_COMPARE(published.count(), before + 1);
}

void TestItemsLoader::loadWithoutAStoreChangesNothing()
{
    // Reopens first and takes the reference to the database afterwards, so it refers to the one
    // that is not set up.
    m_data->reopen({}, {.isSetUp = false});
    Database& database = m_data->database;
    ClipListState holder(ClipListState::Place::main, database, ClipListServices::none(), settings);
    QSignalSpy published(&holder, &ClipListState::itemsChanged);
    QSignalSpy loading(&holder.loadingState(), &LoadingState::isLoadingChanged);
    holder.reload();
    // With no signal expected there is nothing to wait for, so the event loop gets 100 ms in which
    // a wrong publish would show.
    QTest::qWait(100);
    QCOMPARE(published.count(), 0);
    QCOMPARE(loading.count(), 1); // set, and never ended by a publish
    QVERIFY(holder.items().empty());
}

void TestItemsLoader::richTextOfADeletedClipIsNone()
{
    // Deleting reads the trash setting from the installed settings store.
    Store settings;
    // The installed pointer refers to a local object, so it is taken back at the end, before that
    // object goes out of scope.
    Store::install(&settings);
    Database& database = m_data->database;
    StoredClip stored = StoredClips::text(u"styled"_s);
    stored.itemType = u"Rich Text"_s;
    stored.contentRichTextData = QByteArray("{\\rtf1 styled}");
    const Platform::ObjectId id = StoredClips::insert(database, stored);
    ClipboardItem item = *ClipboardItem::fromStored(stored);
    // The record was built from the value and not read from the store; the object id returned by
    // the insert is what ties it to its row.
    item.objectId = id;
    QCOMPARE(RichTextService::data(database, item), std::optional(QByteArray("{\\rtf1 styled}")));
    const auto context = database.backgroundContext();
    context->performAndWait([&] { database.deleteClipboardItems({item}, *context, true); });
    // The record still has its object id, but the row behind it is gone. The answer is no value,
    // which differs from empty data.
    QCOMPARE(RichTextService::data(database, item), std::nullopt);
    Store::install(nullptr);
}

void TestItemsLoader::recordsKeepABoundedStart_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kept");
    // A flag is two code points, and each takes two UTF-16 units, so one flag is 4 units of a
    // QString and the whole text 12,000.
    const QString flags = QString(u"\U0001F1EB\U0001F1F7"_s).repeated(3000);
    QTest::newRow("a short text stays whole") << u"Text"_s << u"short"_s << u"short"_s;
    QTest::newRow("a long text keeps its 300 characters") << u"Text"_s << QString(1000, u'x') << QString(300, u'x');
    // Characters are counted as the user sees them: 300 flags of 4 units give left(1200). Counting
    // code points or units would keep fewer flags.
    QTest::newRow("a long text of flags keeps 300 flags, none split") << u"Text"_s << flags << flags.left(1200);
    // File lists are cut by code points: one for "a" and 4095 from the flags, at 2 units each,
    // give 8190 units after the "a". As 4095 is odd, the last flag is halved, but no surrogate
    // pair is.
    QTest::newRow("a long list of files keeps 4096 code points, no pair split")
        << u"Multiple Files"_s << (u"a"_s + flags) << (u"a"_s + flags.left(8190));
}

void TestItemsLoader::recordsKeepABoundedStart()
{
    QFETCH(QString, type);
    QFETCH(QString, text);
    QFETCH(QString, kept);
    StoredClip stored = StoredClips::text(text);
    stored.itemType = type;
    if (type == u"Multiple Files")
        stored.contentMFilesArrayUrl = u"file:///a"_s;
    ClipboardItem item = *ClipboardItem::fromStored(stored);
    item.keepPreviewOnly();
    QCOMPARE(item.string, kept);
    // The flag must tell a cut text from a short one that was kept in full; the short row alone
    // expects true.
    QCOMPARE(item.hasWholeString, kept == text);
}

void TestItemsLoader::listRecordsOfLongTextsCarryTheirStartOnly()
{
    Database& database = m_data->database;
    // Two long texts that differ only far past their start, and the older one copied again.
    const QString first = QString(200'000, u'a') + u"first"_s;
    const QString second = QString(200'000, u'a') + u"second"_s;
    // By age the order is "short", first, second, first again, all within the first six places
    // where repeats are hidden.
    StoredClips::insert(database, StoredClips::text(first, 30));
    StoredClips::insert(database, StoredClips::text(second, 20));
    StoredClips::insert(database, StoredClips::text(first, 10));
    StoredClips::insert(database, StoredClips::text(u"short"_s, 0));

    ClipListState holder(ClipListState::Place::side, database, ClipListServices::none(), settings);
    QSignalSpy published(&holder, &ClipListState::itemsChanged);
    holder.reload();
    QTRY_COMPARE(published.count(), 1);
    // The repeat goes, the text that only starts alike stays.
    QCOMPARE(holder.items().size(), 3u);
    QCOMPARE(holder.items()[0].string, u"short"_s);
    QVERIFY(holder.items()[0].hasWholeString);
    QStringList wholes;
    for (size_t i = 1; i < holder.items().size(); ++i) {
        const ClipboardItem& item = holder.items()[i];
        // Both records show the same 300 letters. Judging repeats by this start would have hidden
        // the second text, so the comparison has to reach further.
        QCOMPARE(item.string, QString(300, u'a'));
        QVERIFY(!item.hasWholeString);
        // Reads the full text back from the store for a record that holds only its start.
        wholes.append(ClipTextService::whole(database, item));
    }
    QCOMPARE(wholes, (QStringList{first, second}));
    QCOMPARE(ClipTextService::withWholeText(database, holder.items()[2]).string, second);
}

QTEST_GUILESS_MAIN(TestItemsLoader)
#include "TestItemsLoader.moc"
