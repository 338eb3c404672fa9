// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/list/ClipListServices.h"
#include "Clipnest/list/ClipListState.h"
#include "Clipnest/model/ClipboardItem.h"
#include "Clipnest/model/Database.h"
#include "Platform/base/NotificationCenter.h"
#include "support/StoreFixture.h"
#include "support/StoredClips.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>

using namespace Clipnest;

namespace
{

/// The list view as far as the list state reaches it; the real one lives in the view module.
class FakeListController : public ListController
{
public:
    void selectItem(int index) override { selected.append(index); }
    void closePopover() override { ++popoversClosed; }
    QList<int> selected;
    int popoversClosed = 0;
};

// Gives the strings in the order of the list, so one comparison checks both which clips are shown
// and how they are sorted.
QStringList texts(const ClipListState& holder)
{
    QStringList shown;
    for (const ClipboardItem& item : holder.items())
        shown.append(item.string);
    return shown;
}

} // namespace

// Checks when a ClipListState reloads and what it then publishes, against a small store that is
// filled anew for each test. The signal spies count publications: a waiting check proves that a
// reload came, and a fixed wait followed by a second count proves that no further one did.
class TestClipListState : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void syncSwitchBurstReloadsOnce();
    void olderLoadHeldBackIsNeverShown();
    void searchBelowTwoCharactersShowsEverythingAgain();
    void mainSearchRestartsThePages();
    void rowsThatAreNoClipsAreNeitherListedNorCounted();
    void sideWindowSelectionAndClosing();
    void promotesARecentCopyOnlyWhenAsked();
    void deletingEverythingReloadsOnceAfterTheLast();
    void messagesReachTheToaster();

private:
    std::unique_ptr<ClipListState> holder(ClipListState::Place place);

    // The list states made by holder() refer to this database. They are locals of the tests, so
    // they are gone before cleanup() drops the store.
    std::unique_ptr<StoreFixture> m_data;
    Preference m_settings;
};

// Runs before each test, so neither stored rows nor changed settings carry over from one to the
// next.
void TestClipListState::init()
{
    m_data = std::make_unique<StoreFixture>();
    m_settings = Preference();
    // With 14 clips and a limit of 10, the main window has two pages of 10 and 4 clips, and the
    // side window shows 10.
    m_settings.fetchLimit = Preference::FetchLimit::l10;
    m_settings.fetchLimitSideWindow = Preference::FetchLimit::l10;
    // The last argument falls as i grows, from 100 for "draft 0" to 87 for "note 13", and a
    // smaller number means a newer clip. The list therefore starts with "note 13", has "note 4" in
    // tenth place and ends with the three drafts.
    for (int i = 0; i < 14; ++i)
        StoredClips::insert(m_data->database,
                            StoredClips::text(i < 3 ? u"draft %1"_s.arg(i) : u"note %1"_s.arg(i), 100 - i));
}

void TestClipListState::cleanup()
{
    m_data.reset();
}

std::unique_ptr<ClipListState> TestClipListState::holder(ClipListState::Place place)
{
    // The settings are read through the callback, so a test can change m_settings after the state
    // was made and the state sees the new value.
    return std::make_unique<ClipListState>(place, m_data->database, ClipListServices::none(),
                                           [this] { return m_settings; });
}

void TestClipListState::syncSwitchBurstReloadsOnce()
{
    const auto list = holder(ClipListState::Place::side);
    QSignalSpy loading(&list->loadingState(), &LoadingState::isLoadingChanged);
    QSignalSpy published(list.get(), &ClipListState::itemsChanged);
    // The five posts lie about 50 ms apart, close enough together to be answered by a single
    // reload.
    for (int i = 0; i < 5; ++i) {
        Platform::NotificationCenter::defaultCenter().post(Database::didToggleSync);
        QTest::qWait(50);
    }
    QTRY_COMPARE(published.count(), 1);
    // A second reload from the burst would arrive late, so the count is taken again after a pause
    // longer than the whole burst.
    QTest::qWait(1200);
    QCOMPARE(published.count(), 1);
    QCOMPARE(loading.count(), 2); // on once, off once
    QCOMPARE(list->items().size(), 10u);

    // The next switch, later on, reloads again.
    Platform::NotificationCenter::defaultCenter().post(Database::didToggleSync);
    QTRY_COMPARE(published.count(), 2);
}

void TestClipListState::olderLoadHeldBackIsNeverShown()
{
    const auto list = holder(ClipListState::Place::main);
    QSignalSpy published(list.get(), &ClipListState::itemsChanged);
    list->reload();
    QTRY_COMPARE(published.count(), 1);

    // The store is busy while the user types on: the load of "dr" is held back behind it, and "draft 1" is
    // asked for before it ran.
    QSemaphore busy;
    const auto context = m_data->database.backgroundContext();
    // The semaphore starts at zero, so this block occupies the store's background context until
    // release() is called. Loads asked for in between have to queue behind it.
    context->perform([&busy] { busy.acquire(); });
    ClipListState::Main main = list->main();
    main.searchText = u"dr"_s;
    list->setMain(main);
    list->reload();
    // Gives the load of "dr" time to be queued before the newer search replaces it; without the
    // pause the two requests might not overlap as intended.
    QTest::qWait(50);
    main.searchText = u"draft 1"_s;
    list->setMain(main);
    list->reload();
    busy.release();

    // One publication is the first full load and the other is "draft 1". Had the load of "dr" been
    // shown as well, there would be a third, with all three drafts in it.
    QTRY_COMPARE(published.count(), 2);
    QCOMPARE(texts(*list), QStringList{u"draft 1"_s});
    // The superseded load may finish after the newer one, so the count has to hold for a while
    // longer.
    QTest::qWait(300);
    QCOMPARE(published.count(), 2);
    QVERIFY(!list->loadingState().isLoading());
}

void TestClipListState::searchBelowTwoCharactersShowsEverythingAgain()
{
    const auto list = holder(ClipListState::Place::side);
    QSignalSpy published(list.get(), &ClipListState::itemsChanged);
    list->setSideWindowSelection(ClipListState::Side::Selection::search(), u"d"_s);
    QTest::qWait(100);
    QCOMPARE(published.count(), 0); // the search selection waits for the field

    list->setSearchText(u"dr"_s);
    list->setSearchText(u"dra"_s);
    // "dr" and "dra" find the same three drafts, so the texts can't tell one search from the
    // other. Only the count shows that the two changes led to a single reload.
    QTRY_COMPARE(published.count(), 1); // one reload after the last change
    QCOMPARE(texts(*list), (QStringList{u"draft 2"_s, u"draft 1"_s, u"draft 0"_s}));

    // Back to one letter: the whole list, not the last search.
    list->setSearchText(u"d"_s);
    QTRY_COMPARE(published.count(), 2);
    QCOMPARE(list->items().size(), 10u);

    // Blanks around a letter search nothing new in the side window, so nothing reloads.
    list->setSearchText(u" d "_s);
    // Trimmed, the text is still "d", the search already in force. The wait gives an unwanted
    // reload time to show up in the count.
    QTest::qWait(700);
    QCOMPARE(published.count(), 2);
}

void TestClipListState::mainSearchRestartsThePages()
{
    const auto list = holder(ClipListState::Place::main);
    QSignalSpy published(list.get(), &ClipListState::itemsChanged);
    QSignalSpy counted(list.get(), &ClipListState::paginationChanged);
    list->reload();
    QTRY_COMPARE(counted.count(), 1);
    // 14 clips at 10 to a page make two pages, the second one partly filled.
    QCOMPARE(list->main().pagination.pageCount, 2);

    ClipListState::Main second = list->main();
    // Pages count from zero, so 1 is the second page and holds the 14 - 10 = 4 oldest clips.
    second.pagination.currentPage = 1;
    list->setMain(second);
    list->reload();
    QTRY_COMPARE(published.count(), 2);
    QCOMPARE(list->items().size(), 4u);
    QCOMPARE(counted.count(), 1); // a page turn counts nothing

    // The main window searches untrimmed: a blank and a letter are a search.
    list->setSearchText(u" 1"_s);
    // The page and the totals are reset within setSearchText() itself, before any load has run,
    // hence a plain comparison here and a waiting one for the new count. Keeping page 1 would skip
    // past the five results.
    QCOMPARE(list->main().pagination, Pagination{});
    QTRY_COMPARE(counted.count(), 2);
    // Each of these five texts has a blank followed by a 1. Had the blank been trimmed off, a
    // single character would be left, too short for a search, and the whole list would come back.
    QCOMPARE(texts(*list), (QStringList{u"note 13"_s, u"note 12"_s, u"note 11"_s, u"note 10"_s, u"draft 1"_s}));
    QCOMPARE(list->main().pagination.totalItemsCount, 5);
    QCOMPARE(list->main().pagination.pageCount, 1);
}

void TestClipListState::rowsThatAreNoClipsAreNeitherListedNorCounted()
{
    // Newer than every clip, as rows another program wrote lately would be: they would fill the first page.
    for (int i = 0; i < 12; ++i) {
        StoredClip orphan = StoredClips::text(u"no source %1"_s.arg(i), i);
        // Odd rows lack the application's URL and even rows its bundle identifier, six of each.
        // Either gap alone is enough to keep a row out of the list.
        if (i % 2)
            orphan.appUrl.reset();
        else
            orphan.appBundleId.reset();
        StoredClips::insert(m_data->database, orphan);
    }
    // The thirteenth row has its source application but is marked as a link while built as a text.
    // The warning below therefore counts it among the 13 rows and not among the 12 without a
    // source.
    StoredClip link = StoredClips::text(u"https://example.org/"_s, 1);
    link.itemType = u"Link"_s;
    StoredClips::insert(m_data->database, link);

    // The store opened again says how many rows it leaves out, and why.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^13 stored rows cannot become clips.*: 12 lack their "
                                                          u"source application"_s));
    // The expected warning has to be registered before this call, since ignoreMessage() only
    // covers messages that come after it.
    m_data->reopen();
    // The empty block does no work of its own; waiting for it lets the reopened store's background
    // context get through before the lists are made.
    m_data->database.backgroundContext()->performAndWait([] {});

    const auto main = holder(ClipListState::Place::main);
    QSignalSpy published(main.get(), &ClipListState::itemsChanged);
    QSignalSpy counted(main.get(), &ClipListState::paginationChanged);
    main->reload();
    QTRY_COMPARE(counted.count(), 1);
    // The count must leave out the same rows as the list does. With all 27 rows counted there
    // would be three pages, and the last ones would have nothing to fill them.
    QCOMPARE(main->main().pagination.totalItemsCount, 14);
    QCOMPARE(main->main().pagination.pageCount, 2);
    QTRY_COMPARE(main->items().size(), 10u);
    QCOMPARE(main->items().front().string, u"note 13"_s);
    ClipListState::Main second = main->main();
    second.pagination.currentPage = 1;
    main->setMain(second);
    main->reload();
    QTRY_COMPARE(published.count(), 2);
    // A full page of 10 and a second one of 4 show that the rows are left out before the page is
    // cut. Otherwise the 13 newer rows would take up places on it.
    QCOMPARE(main->items().size(), 4u);

    const auto side = holder(ClipListState::Place::side);
    side->reload();
    QTRY_COMPARE(side->items().size(), 10u);
    QCOMPARE(side->items().front().string, u"note 13"_s);
}

void TestClipListState::sideWindowSelectionAndClosing()
{
    const auto list = holder(ClipListState::Place::side);
    FakeListController controller;
    list->setController(&controller);
    // Collects each selection as it is set, including those that closeWindow() sets by itself.
    QList<ClipListState::Side::Selection> written;
    connect(&list->sideWindowState(), &SideWindowState::selectionSet, this,
            [&written](const ClipListState::Side::Selection& selection) { written.append(selection); });
    QSignalSpy published(list.get(), &ClipListState::itemsChanged);

    list->setSideWindowSelection(ClipListState::Side::Selection::search(), u"dr"_s);
    QCOMPARE(list->sideWindowState().searchText(), u"dr"_s);
    QCOMPARE(written, QList{ClipListState::Side::Selection::search()});
    QTest::qWait(100);
    QCOMPARE(published.count(), 0);

    // Hiding in a search goes back to every clip and reloads.
    list->sideWindowState().setInQuickMode(true);
    // Closing during a search has to undo several things at once: quick mode, the selection, the
    // search text and an open popover. The reload it causes is the first publication of this test.
    list->closeWindow();
    QVERIFY(!list->sideWindowState().isInQuickMode());
    QCOMPARE(list->sideWindowState().selection(), ClipListState::Side::Selection::all());
    QCOMPARE(list->sideWindowState().searchText(), QString());
    QCOMPARE(controller.popoversClosed, 1);
    QTRY_COMPARE(published.count(), 1);

    // "All" reloads even when it was already the selection; a collection survives the hiding.
    list->setSideWindowSelection(ClipListState::Side::Selection::all(), QString());
    QTRY_COMPARE(published.count(), 2);
    // This folder isn't in the store and no clip belongs to it, so selecting it publishes an empty
    // list.
    const Folder work{QUuid::createUuid(), QDateTime::currentDateTimeUtc(), u"Work"_s, u"Blue"_s, u"folder"_s, {}};
    list->setSideWindowSelection(ClipListState::Side::Selection::collection(work), QString());
    QTRY_COMPARE(published.count(), 3);
    QVERIFY(list->items().empty());
    list->closeWindow();
    QCOMPARE(list->sideWindowState().selection(), ClipListState::Side::Selection::collection(work));
    QCOMPARE(controller.popoversClosed, 2);
    // The four writes are the search, "all" from the first closing, "all" set by hand, and the
    // collection. The second closing adds none because the collection stays selected.
    QCOMPARE(written.size(), 4);
}

void TestClipListState::promotesARecentCopyOnlyWhenAsked()
{
    const auto list = holder(ClipListState::Place::side);
    QSignalSpy published(list.get(), &ClipListState::itemsChanged);
    list->reload();
    QTRY_COMPARE(published.count(), 1);
    // The tenth and last clip shown is "note 4". Taking the last one makes a promotion easy to
    // see, because the clip has to move to the very front.
    const ClipboardItem last = list->items().back();
    QCOMPARE(last.string, u"note 4"_s);

    // An unset preference has to behave like one that is switched off, so both are tried before
    // the count is checked.
    list->promoteRecentCopy(last); // the setting is unset: off
    m_settings.setFocusRecentCopy(false);
    list->promoteRecentCopy(last);
    QTest::qWait(200);
    QCOMPARE(published.count(), 1);

    m_settings.setFocusRecentCopy(true);
    list->promoteRecentCopy(last);
    QTRY_COMPARE(published.count(), 2);
    QCOMPARE(list->items().front().string, u"note 4"_s);
}

void TestClipListState::deletingEverythingReloadsOnceAfterTheLast()
{
    const auto list = holder(ClipListState::Place::side);
    QSignalSpy published(list.get(), &ClipListState::itemsChanged);
    list->reloadAfterDeletingAll();
    // The loading state is on as soon as the call returns, although the reload itself is still a
    // good while away.
    QVERIFY(list->loadingState().isLoading());
    QTest::qWait(1000);
    list->reloadAfterDeletingAll();
    QTest::qWait(1300); // past the first one's two seconds, before the second one's
    // The calls were made at about 0 and 1000 ms, and it is now about 2300 ms. A reload timed by
    // the first call would have shown up at 2000 ms; the second call moved it to about 3000 ms.
    QCOMPARE(published.count(), 0);
    QTRY_COMPARE(published.count(), 1);
    QVERIFY(!list->loadingState().isLoading());
    QTest::qWait(300);
    // A reload left over from the first call would raise the count to two.
    QCOMPARE(published.count(), 1);
}

void TestClipListState::messagesReachTheToaster()
{
    const auto list = holder(ClipListState::Place::main);
    QSignalSpy toasts(&list->toaster(), &Toolcrate::Toaster::toastChanged);
    list->showMessage(HUDMessage::locked);
    list->showMessage(HUDMessage::unlocked);
    QTRY_VERIFY(list->toaster().toast().has_value());
    // The second message has to end up in place of the first. The check waits because the banner
    // for "locked" may still be the one on show.
    QTRY_COMPARE(std::get<Toolcrate::Toaster::Banner>(*list->toaster().toast()).title,
                 HUDMessages::title(HUDMessage::unlocked));
    QCOMPARE(HUDMessages::titleKey(HUDMessage::pasted), u"paste"_s);
    QCOMPARE(HUDMessages::symbol(HUDMessage::copied), u"doc.on.doc.fill"_s);
    // An empty clipboard and a cleared one share a symbol, so the two are compared with each other
    // and not with a fixed name.
    QCOMPARE(HUDMessages::symbol(HUDMessage::clipboardEmpty), HUDMessages::symbol(HUDMessage::cleared));
}

QTEST_MAIN(TestClipListState)
#include "TestClipListState.moc"
