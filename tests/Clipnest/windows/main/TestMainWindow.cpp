// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/list/ClipCellDelegate.h"
#include "Clipnest/list/ClipListState.h"
#include "Clipnest/list/CollectionView.h"
#include "Clipnest/list/CollectionViewController.h"
#include "Clipnest/list/KeyEvent.h"
#include "Clipnest/model/AppLoader.h"
#include "Clipnest/model/Database.h"
#include "Clipnest/model/FolderLoader.h"
#include "Clipnest/model/Store.h"
#include "Clipnest/windows/LoadingOverlay.h"
#include "Clipnest/windows/MainFooter.h"
#include "Clipnest/windows/MainWindowController.h"
#include "Clipnest/windows/NothingView.h"
#include "Clipnest/windows/Sidebar.h"
#include "Platform/pasteboard/PasteboardMimeData.h"
#include "Toolcrate/interface/Color.h"
#include "support/Catalogue.h"
#include "support/StoreFixture.h"
#include "support/StoredClips.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest;

// Tests the main window as a whole: list, sidebar, footer, loading overlay, and the controller
// that shows it. init() fills a fresh store with 25 clips at 10 a page, and manager() builds the
// controller on first use, so a test can change settings or data before the window exists.
// Selections, footer actions and drops end up in the list state or the database, and most results
// come back on a later turn of the event loop, hence the retries. Loads are counted through a spy
// on the loading state. Menus and questions are answered by a timer that must be running before
// they open.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(Catalogue::installEnglish()); }
    void init();
    void cleanup();
    void showReloadsAndSelectionsBurstReloadsOnce();
    void closingLetsThePageGoAndReopeningLoadsIt();
    void pageStripOnlyWithTwoPages();
    void filterAppliesOnlyChangesAndResetAlwaysReloads();
    void stayOnTopFollowsTheSetting();
    void applicationRowsAreKeyedByBundleIdentifier();
    void keysAnywhereInTheWindowReachTheList();
    void rightClickOpensTheClipMenu();
    void clipsDropOnCollectionRows();
    void removingAsksFirstAndSparesLockedClips();
    void overlayWhileLoadingAndWhenEmpty();
    void sidebarFollowsTheDarkAppearance();
    void everyControlHasAName();

private:
    Folder addFolder(const QString& name);
    /// Answers what the window puts up next, in turn: a menu by choosing the entry, a question by clicking the
    /// button, each named by its text.
    void answerInTurn(QStringList answers);
    MainWindowController& manager();
    /// How often the list started loading since `spy` was made.
    static int loadsStarted(const QSignalSpy& spy);

    std::unique_ptr<StoreFixture> m_data;
    std::unique_ptr<Store> m_store;
    std::unique_ptr<AppLoader> m_apps;
    std::unique_ptr<MainWindowController> m_manager;
    int m_sideWindowHides = 0;
};

void TestMainWindow::init()
{
    m_data = std::make_unique<StoreFixture>();
    m_store = std::make_unique<Store>();
    // Moving clips to the trash reads its setting from the installed settings.
    Store::install(m_store.get());
    // With 25 clips, a limit of 10 gives pages of 10, 10 and 5, which the page tests count on.
    m_store->update([](Preference& preference) { preference.fetchLimit = Preference::FetchLimit::l10; });
    m_apps = std::make_unique<AppLoader>(m_data->database);
    m_apps->load(m_data->database.backgroundContext());
    m_data->loadFolders();
    // The second argument runs from 100 for "note 0" down to 76 for "note 24", so no two of these
    // clips share a value.
    for (int i = 0; i < 25; ++i)
        StoredClips::insert(m_data->database, StoredClips::text(u"note %1"_s.arg(i), 100 - i));
    m_sideWindowHides = 0;
}

void TestMainWindow::cleanup()
{
    // The controller holds references to the store, the database and the loaders, so it goes
    // first. The store is uninstalled while it still exists, then destroyed.
    m_manager.reset();
    m_apps.reset();
    Store::uninstall(m_store.get());
    m_store.reset();
    m_data.reset();
}

MainWindowController& TestMainWindow::manager()
{
    // Built on demand and kept, so repeated calls within a test reach the same window. Resetting
    // m_manager makes the next call build a new one with the settings of that moment.
    if (!m_manager) {
        m_manager = std::make_unique<MainWindowController>(MainCollaborators{
            .store = *m_store,
            .database = m_data->database,
            .apps = *m_apps,
            .folders = *m_data->folders,
            .listServices = ClipListServices::none(),
            .settingsPath = m_data->folder.root() + u"/defaults.ini"_s,
        });
        // Connected once per controller, right after it is made, so the first show is already
        // counted.
        connect(m_manager.get(), &MainWindowController::hideSideWindowRequested, this, [this] { ++m_sideWindowHides; });
    }
    return *m_manager;
}

// The signal comes at the start and at the end of a load; counting only the changes to true gives
// one per load.
int TestMainWindow::loadsStarted(const QSignalSpy& spy)
{
    return static_cast<int>(std::count_if(spy.cbegin(), spy.cend(),
                                          [](const QList<QVariant>& arguments) { return arguments.first().toBool(); }));
}

void TestMainWindow::showReloadsAndSelectionsBurstReloadsOnce()
{
    MainWindow& window = manager().window();
    // Made before the window is shown, so the load that show() starts is part of the count.
    QSignalSpy loading(&window.listState().loadingState(), &LoadingState::isLoadingChanged);
    manager().show(Category::all());
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(m_sideWindowHides, 1);
    QTRY_COMPARE(window.listState().items().size(), 10u);
    QCOMPARE(loadsStarted(loading), 1);
    QCOMPARE(Catalogue::rawKeys(&window), QStringList());

    // The list's search text goes with each selection; the footer's field keeps its own.
    window.footer().searchField().setText(u"note"_s);
    window.footer().submitSearch();
    QTRY_VERIFY(!window.listState().loadingState().isLoading());
    // Cleared only once the search's own load has ended, so the count below belongs to the
    // selections alone.
    loading.clear();
    window.selectCategory(Category::trash());
    QTest::qWait(30);
    window.selectCategory(Category::itemType(ItemType::link));
    QTest::qWait(30);
    window.selectCategory(Category::all());
    // The three selections come 30 ms apart and must merge into a single load. The long pause
    // gives a second or third load the time to show itself before the count is taken.
    QTest::qWait(400);
    QCOMPARE(loadsStarted(loading), 1);
    QCOMPARE(window.listState().main().category, Category::all());
    QCOMPARE(window.listState().main().searchText, QString());
    QCOMPARE(window.footer().searchField().text(), u"note"_s);
    QTRY_COMPARE(window.listState().items().size(), 10u);

    // A second show reuses the window and reloads again.
    loading.clear();
    manager().show(Category::all());
    // Compares addresses: the second show must bring back the same window object, not an equal
    // one.
    QCOMPARE(&manager().window(), &window);
    QTRY_COMPARE(loadsStarted(loading), 1);
    window.close();
    // Closing also lets go of the loader, not just the items it delivered.
    QVERIFY(!window.listState().itemsLoader());
}

void TestMainWindow::closingLetsThePageGoAndReopeningLoadsIt()
{
    MainWindow& window = manager().window();
    manager().show(Category::all());
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Asks the grid's model and not just the list state, so the rows are known to have reached the
    // view before the window is closed.
    QTRY_COMPARE(window.grid().model()->rowCount(), 10);
    QTRY_VERIFY(window.footer().pagination());
    window.close();
    QVERIFY(window.listState().items().empty());
    QCOMPARE(window.grid().model()->rowCount(), 0);
    // The page strip, a button a page, goes with it and stays gone while later loads end.
    QVERIFY(!window.footer().pagination());
    // Long enough for a load that was still under way to end; its result must not bring the page
    // strip back.
    QTest::qWait(200);
    QVERIFY(!window.footer().pagination());
    // The native window, with its backing store, goes too and comes back with the next show.
    QTRY_VERIFY(!window.windowHandle());
    manager().show(Category::all());
    QCOMPARE(&manager().window(), &window);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(window.grid().model()->rowCount(), 10);
    // The selection is set anew after reopening: the rows were gone in between, so the first one
    // must be selected again.
    QVERIFY(window.grid().selectionModel()->isSelected(window.grid().model()->index(0, 0)));
    QTRY_VERIFY(window.footer().pagination());
    QCOMPARE(window.footer().pagination()->buttons().size(), 3);
}

void TestMainWindow::pageStripOnlyWithTwoPages()
{
    MainWindow& window = manager().window();
    manager().show(Category::all());
    // 25 clips at 10 a page.
    QTRY_VERIFY(window.footer().pagination());
    QCOMPARE(window.footer().pagination()->buttons().size(), 3);
    QCOMPARE(window.footer().pagination()->buttons().first()->text(), u"1"_s);
    window.footer().pagination()->buttons().at(2)->click();
    // The button at index 2 leads to the third page, which holds what remains after two full ones:
    // 25 - 20 = 5 clips. currentPage counts from 0, so it is 2 here while the first button is
    // labelled "1".
    QTRY_COMPARE(window.listState().items().size(), 5u);
    QCOMPARE(window.listState().main().pagination.currentPage, 2);
    // A category change starts from the first page; the trash holds one page at most.
    window.selectCategory(Category::trash());
    // The selection takes effect after a short delay, so the page number is only meaningful once
    // the category has changed.
    QTRY_COMPARE(window.listState().main().category, Category::trash());
    QCOMPARE(window.listState().main().pagination.currentPage, 0);
    QTRY_VERIFY(!window.listState().loadingState().isLoading());
    QTest::qWait(200);
    QVERIFY(!window.footer().pagination());
    // The filter is only for all clips.
    QVERIFY(window.footer().filterButton().isHidden());
}

void TestMainWindow::filterAppliesOnlyChangesAndResetAlwaysReloads()
{
    MainWindow& window = manager().window();
    manager().show(Category::all());
    // The page strip appears once the first load has delivered its pages, so this also waits for
    // that load.
    QTRY_VERIFY(window.footer().pagination());
    QVERIFY(!window.footer().filterButton().isHidden());
    ClipListState& list = window.listState();
    ClipListState::Main turned = list.main();
    // Puts the list on the second page, so that a filter applied without need would give itself
    // away by going back to page 0.
    turned.pagination.currentPage = 1;
    list.setMain(turned);
    // Both spies are made after setMain(), so its change is not counted.
    QSignalSpy loading(&list.loadingState(), &LoadingState::isLoadingChanged);
    QSignalSpy changes(&list, &ClipListState::mainChanged);

    // Untouched: nothing is written, nothing reloads.
    window.footer().openFilter();
    // A QPointer becomes null when the panel is deleted, which is how the test sees that applying
    // has closed it for good.
    QPointer<MainFilterView> panel = window.footer().filterView();
    QVERIFY(panel);
    QCOMPARE(panel->size(), MainFilterView::fixedSize);
    QCOMPARE(Catalogue::rawKeys(panel), QStringList());
    panel->apply();
    QTRY_VERIFY(!panel);
    QCOMPARE(changes.count(), 0);
    QCOMPARE(loadsStarted(loading), 0);
    QCOMPARE(list.main().pagination.currentPage, 1);

    // A date moved with its switch off is a change.
    window.footer().openFilter();
    panel = window.footer().filterView();
    const QDateTime moved = panel->filter().fromDate.addDays(-3);
    // filter() hands out the panel's own filter for editing, so this stands in for the user moving
    // the date. useFromDate is not touched.
    panel->filter().fromDate = moved;
    panel->apply();
    QCOMPARE(list.main().filter.fromDate, moved);
    // A changed filter can give fewer pages, so the list goes back from page 1 to page 0.
    QCOMPARE(list.main().pagination.currentPage, 0);
    QCOMPARE(loadsStarted(loading), 1);

    // Reset writes a fresh default and reloads, also over a default filter.
    for (int round = 0; round < 2; ++round) {
        // Waits for the previous load to end, so that the reset's load shows up as a new change to
        // true.
        QTRY_VERIFY(!list.loadingState().isLoading());
        window.footer().openFilter();
        window.footer().filterView()->reset();
        QVERIFY(list.main().filter.selectFolder.kind() == ClipListState::SelectFolder::Kind::all);
        QVERIFY(!list.main().filter.useFromDate);
        // One load was counted for the applied filter, so round 0 expects 2 and round 1 expects 3,
        // although the second reset finds a filter that is already the default.
        QCOMPARE(loadsStarted(loading), 2 + round);
    }
}

void TestMainWindow::stayOnTopFollowsTheSetting()
{
    MainWindow& window = manager().window();
    manager().show(Category::all());
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(!(window.windowFlags() & Qt::WindowStaysOnTopHint));
    QCOMPARE(window.footer().pinButton().toolTip(), u"Click to stay on top"_s);
    window.footer().pinButton().click();
    // The button writes the preference, and the window flag follows from that. This is why a
    // change made in the settings works the same way below.
    QVERIFY(m_store->preference().anchorsMainWindow);
    QVERIFY(window.windowFlags() & Qt::WindowStaysOnTopHint);
    // Qt hides a widget when its window flags change, so the window has to be shown again after
    // each switch. Without that it would vanish at the click.
    QVERIFY(window.isVisible());
    QCOMPARE(window.footer().pinButton().toolTip(), u"Click to stop staying on top"_s);
    // The settings turn it off as well.
    m_store->update([](Preference& preference) { preference.anchorsMainWindow = false; });
    QVERIFY(!(window.windowFlags() & Qt::WindowStaysOnTopHint));
    QVERIFY(window.isVisible());

    // A window made while the setting is on floats from the start.
    m_manager.reset();
    // Set while no window exists, so the flag in the next check can only come from building the
    // window. The old window reference is no longer valid from here on.
    m_store->update([](Preference& preference) { preference.anchorsMainWindow = true; });
    QVERIFY(manager().window().windowFlags() & Qt::WindowStaysOnTopHint);
}

void TestMainWindow::applicationRowsAreKeyedByBundleIdentifier()
{
    // Two applications with the same name and different bundle identifiers. A sidebar keyed by
    // name would merge them into one row.
    m_apps->addIfNeeded({std::nullopt, u"Editor"_s, {}, u"org.example.Editor"_s});
    m_apps->addIfNeeded({std::nullopt, u"Editor"_s, {}, u"com.other.Editor"_s});
    QTRY_COMPARE(m_apps->apps().size(), 2u);
    Sidebar& sidebar = manager().window().sidebar();
    QTRY_COMPARE(sidebar.texts().count(u"Editor"_s), 2);
    // Built by hand with no value in its first field, so the row has to be found through the
    // bundle identifier; the name fits both rows.
    const ClipboardApp other{std::nullopt, u"Editor"_s, {}, u"com.other.Editor"_s};
    const int row = sidebar.rowOf(Category::app(other));
    QVERIFY(row >= 0);
    QCOMPARE(sidebar.categoryAt(row)->appValue()->bundleId, u"com.other.Editor"_s);
    QVERIFY(row != sidebar.rowOf(Category::app({std::nullopt, u"Editor"_s, {}, u"org.example.Editor"_s})));
    // Sections in order; no collections, so no collection header.
    const QStringList texts = sidebar.texts();
    QCOMPARE(texts.mid(0, 3), (QStringList{u"All"_s, u"Trash"_s, u"Applications"_s}));
    QVERIFY(texts.contains(u"Kinds"_s));
    QCOMPARE(texts.last(), u"Settings…"_s);
}

// Saves the folder, waits until the loader lists it, and returns the loader's record of it, whose
// id the callers compare with. The sidebar may still lag behind, so callers wait for its row
// themselves.
Folder TestMainWindow::addFolder(const QString& name)
{
    const auto context = m_data->database.backgroundContext();
    context->performAndWait([&] {
        QVERIFY(FolderLoader::add(*context, name, u"Red"_s, u"star.fill"_s));
        QVERIFY(context->save());
    });
    const auto named = [&] {
        return std::ranges::find(m_data->folders->folders(), name, &Folder::name) != m_data->folders->folders().end();
    };
    // QTRY_VERIFY leaves its function with a plain return on failure, which does not compile in a
    // method that returns a Folder. The lambda returns nothing, so it can hold the macro.
    [&] { QTRY_VERIFY(named()); }();
    return *std::ranges::find(m_data->folders->folders(), name, &Folder::name);
}

// Call it before the action that opens the menu: a menu or question that blocks its caller runs an
// event loop of its own, and the timer goes on firing there. Each tick gives at most one answer.
// With "Delete All" and "Clear", one tick picks the menu entry, a later one clicks the button of
// the question, and the tick after that removes the timer.
void TestMainWindow::answerInTurn(QStringList answers)
{
    auto* timer = new QTimer(this);
    timer->setInterval(20);
    // The answers are captured by value in a mutable lambda, so each call has a queue of its own
    // that shrinks from tick to tick.
    connect(timer, &QTimer::timeout, this, [timer, answers]() mutable {
        if (answers.isEmpty()) {
            // Deleted later and not at once, because this code runs inside the timer's own signal.
            timer->deleteLater();
            return;
        }
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* action : menu->actions()) {
                if (action->text() == answers.front()) {
                    // Taken off the queue before the key is sent, since the key can close this
                    // menu and lead to what the next answer is meant for. An entry that is not
                    // found leaves the queue alone, and the next tick tries again.
                    answers.pop_front();
                    menu->setActiveAction(action);
                    QTest::keyClick(menu, Qt::Key_Return);
                    // Leaves the loop at once: after the key the menu and its actions may be gone.
                    return;
                }
            }
        } else if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            for (QAbstractButton* button : box->buttons()) {
                if (button->text() == answers.front()) {
                    answers.pop_front();
                    button->click();
                    return;
                }
            }
        }
    });
    timer->start();
}

void TestMainWindow::keysAnywhereInTheWindowReachTheList()
{
    MainWindow& window = manager().window();
    manager().show(Category::all());
    QTRY_COMPARE(window.listState().items().size(), 10u);
    // The grid has the focus from the start, so the test moves it to the sidebar first; otherwise
    // the keys would reach the list anyway.
    QCOMPARE(window.focusWidget(), &window.grid());
    auto& delegate = window.grid().delegate();
    window.sidebar().setFocus();
    QCOMPARE(window.focusWidget(), &window.sidebar());

    // Holding Ctrl over the sidebar shows the number badges without taking the focus from it.
    constexpr quint32 controlKey = 37;
    // Built by hand so that the event carries a native scan code next to the Qt key. The modifiers
    // give the state before the event: none for the press, Control for the release.
    QKeyEvent ctrlDown(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier, controlKey, 0, 0);
    QApplication::sendEvent(&window.sidebar(), &ctrlDown);
    QVERIFY(delegate.showsNumbers());
    QCOMPARE(window.focusWidget(), &window.sidebar());
    QKeyEvent ctrlUp(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier, controlKey, 0, 0);
    QApplication::sendEvent(&window.sidebar(), &ctrlUp);
    QVERIFY(!delegate.showsNumbers());

    // A key the sidebar has no use for is the list's command: Backspace moves the selected clip to the trash.
    const QString first = window.listState().items().front().string;
    QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, KeyEvent::ScanCode::backspace, 0, 0,
                        u"\b"_s);
    QApplication::sendEvent(&window.sidebar(), &backspace);
    // Unlike holding Ctrl, a command takes the focus along to the list.
    QCOMPARE(window.focusWidget(), &window.grid());
    // The list can be empty for a moment while it reloads, which counts as the clip being gone
    // too.
    QTRY_VERIFY(window.listState().items().empty() || window.listState().items().front().string != first);
    // 24 clips are left, so the first page fills up to ten again.
    QTRY_COMPARE(window.listState().items().size(), 10u);
}

void TestMainWindow::rightClickOpensTheClipMenu()
{
    MainWindow& window = manager().window();
    manager().show(Category::all());
    QTRY_COMPARE(window.listState().items().size(), 10u);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QString shown;
    // Started before the click, as the menu may block until it is closed. The timer notes the
    // menu's name and closes it, which lets the test go on.
    QTimer::singleShot(50, [&shown] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            shown = menu->objectName();
            menu->close();
        }
    });
    CollectionView& grid = window.grid();
    // visualRect() is in the viewport's coordinates, while the click goes to the native window, so
    // the point is mapped from one to the other.
    const QPoint cell = grid.viewport()->mapTo(&window, grid.visualRect(grid.model()->index(2, 0)).center());
    // Sent to the native window and not to the widget: Qt makes the context menu event from a
    // right click on that path.
    QTest::mouseClick(window.windowHandle(), Qt::RightButton, {}, cell);
    QTRY_COMPARE(shown, u"clipMenu"_s);
    // The click landed on row 2, so the right click must also have selected that row before the
    // menu opened.
    QCOMPARE(grid.controller().selectedItem()->string, window.listState().items()[2].string);
}

void TestMainWindow::clipsDropOnCollectionRows()
{
    const Folder folder = addFolder(u"Work"_s);
    MainWindow& window = manager().window();
    manager().show(Category::all());
    QTRY_COMPARE(window.listState().items().size(), 10u);
    Sidebar& sidebar = window.sidebar();
    QTRY_VERIFY(sidebar.rowOf(Category::folder(folder)) >= 0);
    // The list lays its rows out on a later turn.
    QTRY_VERIFY(
        sidebar.indexAt(sidebar.visualItemRect(sidebar.item(sidebar.rowOf(Category::folder(folder)))).center()).row() ==
        sidebar.rowOf(Category::folder(folder)));
    // Taken only after the wait above: before the rows are laid out, the rectangles would give
    // points that hit no row or the wrong one.
    const QPoint onFolder = sidebar.visualItemRect(sidebar.item(sidebar.rowOf(Category::folder(folder)))).center();
    const QPoint onAll = sidebar.visualItemRect(sidebar.item(sidebar.rowOf(Category::all()))).center();
    // Not the selected clip, so the drop moves it alone.
    const ClipboardItem dragged = window.listState().items().at(3);
    // A drag of the program's own lists carries its items; another program's only formats.
    const auto drop = [&](const QPoint& at, const QString& format, const QByteArray& data) {
        using Platform::PasteboardType;
        // The item carries the same bytes as plain text as well, so the sidebar must choose by
        // type and not take whatever data it finds.
        Platform::PasteboardMimeData own(
            {Platform::PasteboardItem::withData({{PasteboardType(format), data}, {PasteboardType::string(), data}})});
        QMimeData foreign;
        foreign.setData(format, data);
        // Formats beginning with "public." travel as a drag of the program's own, the rest as a
        // foreign one, so the x-clipnest format below tests the foreign case.
        QMimeData& mime = format.startsWith(u"public."_s) ? static_cast<QMimeData&>(own) : foreign;
        // As a drag arrives: the drop goes where the drag entered and was taken.
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(sidebar.viewport(), &enter);
        QDropEvent event(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(sidebar.viewport(), &event);
        return enter.isAccepted() && event.isAccepted();
    };
    // Looks the clip up in the loaded page. A clip that is not listed, as during a reload, gives a
    // random UUID, which equals neither nullopt nor the folder's id, so a missing clip cannot pass
    // for an unchanged or a moved one.
    const auto collectionOf = [&](const QUuid& id) {
        for (const ClipboardItem& item : window.listState().items()) {
            if (item.id == id)
                return item.collectionId;
        }
        return std::optional<QUuid>(QUuid::createUuid());
    };
    const QByteArray id = dragged.id.toString(QUuid::WithoutBraces).toUtf8();

    // Three refusals, each for one reason: plain text without the id's type, a foreign drag, and a
    // row that is no collection.
    QVERIFY(!drop(onFolder, u"public.utf8-plain-text"_s, id));
    QVERIFY(!drop(onFolder, u"application/x-clipnest-clip-id"_s, id));
    QVERIFY(!drop(onAll, u"public.to-do-item"_s, id));
    // A payload that names no stored clip is taken and changes nothing.
    QVERIFY(drop(onFolder, u"public.to-do-item"_s, "\xff\xfe"));
    QVERIFY(drop(onFolder, u"public.to-do-item"_s, QUuid::createUuid().toString().toUtf8()));
    // Nothing is expected to happen, so there is nothing to retry on; the pause gives an unwanted
    // write the time to appear.
    QTest::qWait(100);
    QCOMPARE(collectionOf(dragged.id), std::nullopt);

    QVERIFY(drop(onFolder, u"public.to-do-item"_s, id));
    QTRY_COMPARE(collectionOf(dragged.id), std::optional(folder.id));
    // The first clip was not dragged, so it must not have moved along.
    QCOMPARE(collectionOf(window.listState().items().at(0).id), std::nullopt);
}

void TestMainWindow::removingAsksFirstAndSparesLockedClips()
{
    const Folder folder = addFolder(u"Receipts"_s);
    StoredClip locked = StoredClips::text(u"locked receipt"_s, 1);
    locked.locked = true;
    locked.collectionId = folder.id;
    StoredClip loose = StoredClips::text(u"loose receipt"_s, 2);
    loose.collectionId = folder.id;
    StoredClip browsed = StoredClips::text(u"from the browser"_s, 3);
    browsed.appBundleId = u"org.example.Browser"_s;
    browsed.appName = u"Browser"_s;
    StoredClip browsedLocked = browsed;
    // The copy would otherwise share its id with the clip it was made from.
    browsedLocked.id = QUuid::createUuid();
    browsedLocked.string = u"locked in the browser"_s;
    browsedLocked.locked = true;
    for (const auto& item : {locked, loose, browsed, browsedLocked})
        StoredClips::insert(m_data->database, item);
    m_apps->addIfNeeded({std::nullopt, u"Browser"_s, {}, u"org.example.Browser"_s});
    MainWindow& window = manager().window();
    manager().show(Category::all());
    Sidebar& sidebar = window.sidebar();
    QTRY_VERIFY(sidebar.rowOf(Category::folder(folder)) >= 0);
    const ClipboardApp browser{std::nullopt, u"Browser"_s, {}, u"org.example.Browser"_s};
    QTRY_VERIFY(sidebar.rowOf(Category::app(browser)) >= 0);
    // Builds the context menu event directly and sends it to the viewport, with the position in
    // both viewport and screen coordinates. The row is looked up at the time of the call, since
    // rows shift when a collection goes.
    const auto rightClick = [&](const Category& category) {
        const QPoint at = sidebar.visualItemRect(sidebar.item(sidebar.rowOf(category))).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, sidebar.viewport()->mapToGlobal(at));
        QApplication::sendEvent(sidebar.viewport(), &event);
    };
    const QStringList before = StoredClips::stored(m_data->database);

    // Cancelled, the question leaves everything in place.
    answerInTurn({u"Delete All"_s, u"Cancel"_s});
    rightClick(Category::folder(folder));
    answerInTurn({u"Delete All"_s, u"Cancel"_s});
    rightClick(Category::app(browser));
    QTest::qWait(200);
    // The whole list of stored texts is compared, so a single clip lost from anywhere would show.
    QCOMPARE(StoredClips::stored(m_data->database), before);
    QVERIFY(sidebar.rowOf(Category::folder(folder)) >= 0);

    // Cleared, the collection and its unlocked clips go; its locked clip stays, in no collection.
    answerInTurn({u"Delete All"_s, u"Clear"_s});
    rightClick(Category::folder(folder));
    QTRY_VERIFY(!StoredClips::stored(m_data->database).contains(u"loose receipt"_s));
    // rowOf() gives -1 for a category without a row, so this waits for the collection to leave the
    // sidebar.
    QTRY_COMPARE(sidebar.rowOf(Category::folder(folder)), -1);
    QVERIFY(StoredClips::stored(m_data->database).contains(u"locked receipt"_s));
    // Retried because the list reloads after the deletion. The clip has to be present and without
    // a collection; being stored is not enough.
    QTRY_VERIFY(std::ranges::any_of(window.listState().items(), [](const ClipboardItem& item) {
        return item.string == u"locked receipt"_s && !item.collectionId;
    }));

    // The application's clips go too, but for the locked one.
    answerInTurn({u"Delete All"_s, u"Clear"_s});
    rightClick(Category::app(browser));
    QTRY_VERIFY(!StoredClips::stored(m_data->database).contains(u"from the browser"_s));
    QVERIFY(StoredClips::stored(m_data->database).contains(u"locked in the browser"_s));
    // A clip that does not belong to the browser shows that the deletion kept to the application's
    // clips.
    QVERIFY(StoredClips::stored(m_data->database).contains(u"note 0"_s));
}

void TestMainWindow::overlayWhileLoadingAndWhenEmpty()
{
    MainWindow& window = manager().window();
    auto* overlay = window.grid().findChild<LoadingOverlay*>();
    QVERIFY(overlay);
    QSignalSpy loading(&window.listState().loadingState(), &LoadingState::isLoadingChanged);
    manager().show(Category::all());
    // Checked right after show(), with no event loop turn in between, so loading must begin inside
    // that call and the spinner must be up at once, before an empty list could be seen.
    QVERIFY(loading.count() >= 1 && loading.first().first().toBool());
    QVERIFY(overlay->showsSpinner());
    QTRY_COMPARE(window.listState().items().size(), 10u);
    QTRY_VERIFY(overlay->isHidden());
    // The trash is empty: the empty-state view, with its text.
    window.selectCategory(Category::trash());
    // Waits for the load to end as well: while it runs the overlay has the spinner to show, and
    // the empty state comes only with a result of no clips.
    QTRY_VERIFY(overlay->showsNothing());
    QVERIFY(overlay->isVisible());
    QCOMPARE(Catalogue::rawKeys(overlay), QStringList());
    QCOMPARE(overlay->findChild<NothingView*>()->title(), u"Nothing for now"_s);
    // It fills the list, so its text stands in the middle.
    QCOMPARE(overlay->geometry(), window.grid().rect());
    // geometry() is in the parent's coordinates, so being equal to the parent's rect() means an
    // offset of 0,0 and the same size.
    QCOMPARE(overlay->findChild<NothingView*>()->geometry(), overlay->rect());
}

void TestMainWindow::sidebarFollowsTheDarkAppearance()
{
    // The appearance is switched while the window is open.
    manager().show(Category::all());
    Sidebar& sidebar = manager().window().sidebar();
    QTRY_VERIFY(sidebar.count() > 0);
    const QPalette before = QApplication::palette();
    // A failed check returns from the test early, and the palette belongs to the whole
    // application. The guard puts it back on each way out, so later tests do not run dark.
    const auto restore = qScopeGuard([&] { QApplication::setPalette(before); });
    QApplication::setPalette(Toolcrate::Color::darkPalette());
    // Lets the palette change reach the widgets before the sidebar is drawn into the image.
    QCoreApplication::processEvents();
    const QImage drawn = sidebar.grab().toImage();
    // Samples one point halfway across and 4 pixels above the bottom edge, to judge the background
    // and not a row's text.
    const QColor below = drawn.pixelColor(drawn.width() / 2, drawn.height() - 4);
    // Any colour in the darker half passes, so the test is not tied to one exact shade; a failure
    // prints the colour found.
    QVERIFY2(below.lightnessF() < 0.5, qPrintable(below.name()));
}

void TestMainWindow::everyControlHasAName()
{
    // Without a collection the sidebar has no such row or header, and their names would go
    // unchecked.
    addFolder(u"Recipes"_s);
    manager().show(Category::all());
    QTRY_VERIFY(manager().window().sidebar().count() > 0);
    // Joined into one string, so a failure lists the controls that have no name.
    QCOMPARE(Catalogue::unnamedControls(&manager().window()).join(u"; "_s), QString());
}

QTEST_MAIN(TestMainWindow)
#include "TestMainWindow.moc"
