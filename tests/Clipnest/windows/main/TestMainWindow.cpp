// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/list/ItemsHolder.h"
#include "Clipnest/model/AppLoader.h"
#include "Clipnest/model/Database.h"
#include "Clipnest/model/FolderLoader.h"
#include "Clipnest/model/Store.h"
#include "Clipnest/windows/MainFooter.h"
#include "Clipnest/windows/MainManager.h"
#include "Clipnest/windows/Sidebar.h"
#include "support/Catalogue.h"
#include "support/StoredClips.h"
#include "support/TestDataFolder.h"

#include <QLineEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest;

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(Catalogue::installEnglish()); }
    void init();
    void cleanup();
    void showReloadsAndSelectionsBurstReloadsOnce();
    void pageStripOnlyWithTwoPages();
    void filterAppliesOnlyChangesAndResetAlwaysReloads();
    void stayOnTopFollowsTheSetting();
    void applicationRowsAreKeyedByBundleIdentifier();

private:
    MainManager& manager();
    /// How often the list started loading since `spy` was made.
    static int loadsStarted(const QSignalSpy& spy);

    std::unique_ptr<TestDataFolder> m_folder;
    std::unique_ptr<Database> m_database;
    std::unique_ptr<Store> m_store;
    std::unique_ptr<QSettings> m_defaults;
    std::unique_ptr<AppLoader> m_apps;
    std::unique_ptr<FolderLoader> m_folders;
    std::unique_ptr<MainManager> m_manager;
    int m_sideWindowHides = 0;
};

void TestMainWindow::init()
{
    m_folder = std::make_unique<TestDataFolder>();
    m_database = std::make_unique<Database>(Database::Options{});
    m_database->setup(false);
    m_store = std::make_unique<Store>();
    m_store->update([](Preference& preference) { preference.fetchLimit = Preference::FetchLimit::l10; });
    m_defaults = std::make_unique<QSettings>(m_folder->root() + u"/defaults.ini"_s, QSettings::IniFormat);
    m_apps = std::make_unique<AppLoader>(*m_database);
    m_folders = std::make_unique<FolderLoader>(*m_database, *m_defaults);
    m_apps->load(m_database->backgroundContext());
    m_folders->load(m_database->backgroundContext());
    for (int i = 0; i < 25; ++i)
        StoredClips::insert(*m_database, StoredClips::text(u"note %1"_s.arg(i), 100 - i));
    m_sideWindowHides = 0;
}

void TestMainWindow::cleanup()
{
    m_manager.reset();
    m_folders.reset();
    m_apps.reset();
    m_store.reset();
    m_database.reset();
    m_folder.reset();
}

MainManager& TestMainWindow::manager()
{
    if (!m_manager)
        m_manager = std::make_unique<MainManager>(MainCollaborators{
            .store = *m_store,
            .database = *m_database,
            .apps = *m_apps,
            .folders = *m_folders,
            .settingsPath = m_folder->root() + u"/defaults.ini"_s,
            .hideSideWindow = [this] { ++m_sideWindowHides; },
        });
    return *m_manager;
}

int TestMainWindow::loadsStarted(const QSignalSpy& spy)
{
    return static_cast<int>(std::count_if(spy.cbegin(), spy.cend(),
                                          [](const QList<QVariant>& arguments) { return arguments.first().toBool(); }));
}

void TestMainWindow::showReloadsAndSelectionsBurstReloadsOnce()
{
    MainWindow& window = manager().window();
    QSignalSpy loading(&window.itemsHolder().loadingState(), &LoadingState::isLoadingChanged);
    manager().show(Category::all());
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(m_sideWindowHides, 1);
    QTRY_COMPARE(window.itemsHolder().items().size(), 10u);
    QCOMPARE(loadsStarted(loading), 1);
    QCOMPARE(Catalogue::rawKeys(&window), QStringList());

    // The list's search text goes with each selection; the footer's field keeps its own.
    window.footer().searchField().setText(u"note"_s);
    window.footer().submitSearch();
    QTRY_VERIFY(!window.itemsHolder().loadingState().isLoading());
    loading.clear();
    window.selectCategory(Category::trash());
    QTest::qWait(30);
    window.selectCategory(Category::itemType(ItemType::link));
    QTest::qWait(30);
    window.selectCategory(Category::all());
    QTest::qWait(400);
    QCOMPARE(loadsStarted(loading), 1);
    QCOMPARE(window.itemsHolder().main().category, Category::all());
    QCOMPARE(window.itemsHolder().main().searchText, QString());
    QCOMPARE(window.footer().searchField().text(), u"note"_s);
    QTRY_COMPARE(window.itemsHolder().items().size(), 10u);

    // A second show reuses the window and reloads again.
    loading.clear();
    manager().show(Category::all());
    QCOMPARE(&manager().window(), &window);
    QTRY_COMPARE(loadsStarted(loading), 1);
    window.close();
    QVERIFY(!window.itemsHolder().itemsLoader());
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
    QTRY_COMPARE(window.itemsHolder().items().size(), 5u);
    QCOMPARE(window.itemsHolder().main().pagination.currentPage, 2);
    // A category change starts from the first page; the trash holds one page at most.
    window.selectCategory(Category::trash());
    QTRY_COMPARE(window.itemsHolder().main().category, Category::trash());
    QCOMPARE(window.itemsHolder().main().pagination.currentPage, 0);
    QTRY_VERIFY(!window.itemsHolder().loadingState().isLoading());
    QTest::qWait(200);
    QVERIFY(!window.footer().pagination());
    // The filter is only for all clips.
    QVERIFY(window.footer().filterButton().isHidden());
}

void TestMainWindow::filterAppliesOnlyChangesAndResetAlwaysReloads()
{
    MainWindow& window = manager().window();
    manager().show(Category::all());
    QTRY_VERIFY(window.footer().pagination());
    QVERIFY(!window.footer().filterButton().isHidden());
    ItemsHolder& list = window.itemsHolder();
    ItemsHolder::Main turned = list.main();
    turned.pagination.currentPage = 1;
    list.setMain(turned);
    QSignalSpy loading(&list.loadingState(), &LoadingState::isLoadingChanged);
    QSignalSpy changes(&list, &ItemsHolder::mainChanged);

    // Untouched: nothing is written, nothing reloads.
    window.footer().openFilter();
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
    panel->filter().fromDate = moved;
    panel->apply();
    QCOMPARE(list.main().filter.fromDate, moved);
    QCOMPARE(list.main().pagination.currentPage, 0);
    QCOMPARE(loadsStarted(loading), 1);

    // Reset writes a fresh default and reloads, also over a default filter.
    for (int round = 0; round < 2; ++round) {
        QTRY_VERIFY(!list.loadingState().isLoading());
        window.footer().openFilter();
        window.footer().filterView()->reset();
        QVERIFY(list.main().filter.selectFolder.kind() == ItemsHolder::SelectFolder::Kind::all);
        QVERIFY(!list.main().filter.useFromDate);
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
    QVERIFY(m_store->preference().anchorsMainWindow);
    QVERIFY(window.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(window.isVisible());
    QCOMPARE(window.footer().pinButton().toolTip(), u"Click to stop staying on top"_s);
    // The settings turn it off as well.
    m_store->update([](Preference& preference) { preference.anchorsMainWindow = false; });
    QVERIFY(!(window.windowFlags() & Qt::WindowStaysOnTopHint));
    QVERIFY(window.isVisible());

    // A window made while the setting is on floats from the start.
    m_manager.reset();
    m_store->update([](Preference& preference) { preference.anchorsMainWindow = true; });
    QVERIFY(manager().window().windowFlags() & Qt::WindowStaysOnTopHint);
}

void TestMainWindow::applicationRowsAreKeyedByBundleIdentifier()
{
    m_apps->addIfNeeded({std::nullopt, u"Editor"_s, {}, u"org.example.Editor"_s});
    m_apps->addIfNeeded({std::nullopt, u"Editor"_s, {}, u"com.other.Editor"_s});
    QTRY_COMPARE(m_apps->apps().size(), 2u);
    Sidebar& sidebar = manager().window().sidebar();
    QTRY_COMPARE(sidebar.texts().count(u"Editor"_s), 2);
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

QTEST_MAIN(TestMainWindow)
#include "TestMainWindow.moc"
