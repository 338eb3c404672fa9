// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/model/AppGroupStore.h"
#include "Clipnest/model/Store.h"
#include "Clipnest/settings/SettingsForm.h"
#include "Clipnest/settings/SettingsManager.h"
#include "Clipnest/settings/SettingsView.h"
#include "Clipnest/settings/SupportSettingsView.h"
#include "Toolcrate/interface/Color.h"
#include "Toolcrate/interface/Config.h"
#include "Toolcrate/interface/NothingView.h"
#include "Toolcrate/interface/PagedOnboardView.h"
#include "support/Catalogue.h"
#include "support/PaneServices.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using Clipnest::Route;
using Clipnest::SettingsManager;
using Clipnest::SettingsView;

/// Receives the links the panes hand to the desktop, in place of a browser or mail program.
class LinkCatcher : public QObject
{
    Q_OBJECT

public:
    // Links in order of arrival with repeats kept, so a test can tell two presses from one.
    QList<QUrl> opened;

public slots:
    // QDesktopServices finds this by the name given to setUrlHandler, so it has to stay a slot
    // taking a QUrl; a rename would not be caught when compiling.
    void open(const QUrl& url) { opened.append(url); }
};

// Checks that the sidebar's selection, the manager's route and the pane on show stay in step,
// whichever of them is changed first. QTest calls init() and cleanup() around each test function,
// so every test starts with a new folder, services, group store and manager. open() shows a route
// and gives the view that most checks start from.
class TestSettingsView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(Catalogue::installEnglish()); }
    void init();
    void cleanup();
    void sidebarListsThePanesInTheWindowsOrder();
    void sidebarAndRouteAreOneValue();
    void everyRouteBuildsItsPane();
    void routesAreTheirEntriesKeys();
    void columnsKeepTheirWidths();
    void supportPaneHandsItsLinksToTheDesktop();
    void supportPaneOpensTheFeatureTourAndTheOtherApps();
    void sidebarFollowsTheDarkAppearance();

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<InstalledPaneServices> m_services;
    std::unique_ptr<SettingsManager> m_manager;
    // What the general pane edits.
    std::unique_ptr<Clipnest::AppGroupStore> m_suite;
    // The view belongs to the current manager's window, so the pointer dies when m_manager is
    // replaced or reset.
    SettingsView* open(Route route);
};

void TestSettingsView::init()
{
    // First, because the three settings files named below lie in it.
    m_folder = std::make_unique<QTemporaryDir>();
    m_services = std::make_unique<InstalledPaneServices>(m_folder->filePath(u"panes.conf"_s));
    m_suite = std::make_unique<Clipnest::AppGroupStore>(Toolcrate::UserDefaults(m_folder->filePath(u"group.conf"_s)));
    Clipnest::AppGroupStore::install(m_suite.get());
    // The empty function means that closing the window has no save to run. The services are lent
    // to the manager, which is why cleanup() resets it before them.
    m_manager = std::make_unique<SettingsManager>(std::function<void()>{}, m_folder->filePath(u"defaults.ini"_s),
                                                  m_services->panes(m_suite.get()));
}

void TestSettingsView::cleanup()
{
    // Users go before what they use: the manager with its window, then the installed pointer, the
    // group store it pointed to, the services, and last the folder with their files. Leaving this
    // to the members' destructors would free m_suite before m_manager.
    m_manager.reset();
    Clipnest::AppGroupStore::install(nullptr);
    m_suite.reset();
    m_services.reset();
    m_folder.reset();
}

SettingsView* TestSettingsView::open(Route route)
{
    m_manager->open(route);
    return m_manager->window()->view();
}

void TestSettingsView::sidebarListsThePanesInTheWindowsOrder()
{
    SettingsView* view = open(Route::settingsGeneral);
    QStringList titles;
    QList<Route> routes;
    for (int i = 0; i < view->sidebar()->count(); ++i) {
        const QListWidgetItem* item = view->sidebar()->item(i);
        // The gaps between sections are list items too, but carry no flags; counting them would
        // add entries without a route.
        if (item->flags() == Qt::NoItemFlags)
            continue;
        titles.append(item->text());
        routes.append(item->data(SettingsView::routeRole).value<Route>());
    }
    QCOMPARE(titles, (QStringList{u"General"_s, u"Hot Edge"_s, u"Quick Mode"_s, u"Paste Stack"_s, u"Plain Text"_s,
                                  u"Permissions"_s, u"Allow"_s, u"Ignore"_s, u"Collections"_s, u"Transforms"_s,
                                  u"Sync"_s, u"Shortcuts"_s, u"Import"_s, u"Export"_s, u"Support"_s}));
    // The secondary rows under general lead to routes spread over the list.
    QCOMPARE(routes.mid(1, 5), (QList<Route>{Route::settingsHotEdge, Route::settingsQuickMode, Route::settingsQueue,
                                             Route::settingsPlainText, Route::settingsPermissions}));
    // A route added to allRoutes without a row in the sidebar fails here. The cast gives QCOMPARE
    // two values of the same type.
    QCOMPARE(routes.size(), qsizetype(Clipnest::allRoutes.size()));
    QCOMPARE(Catalogue::rawKeys(m_manager->window()), QStringList());

    // The keys pass over the gaps between sections.
    view->sidebar()->setFocus();
    // Permissions is the last of the secondary rows, so Down has to reach Allow, the next row with
    // a route, in a single press.
    view->sidebar()->setCurrentItem(view->row(Route::settingsPermissions));
    QTest::keyClick(view->sidebar(), Qt::Key_Down);
    QCOMPARE(m_manager->route(), Route::settingsAllow);
    // End must land on a row with a route as well; Up from there gives the one before it.
    QTest::keyClick(view->sidebar(), Qt::Key_End);
    QCOMPARE(m_manager->route(), Route::settingsSupport);
    QTest::keyClick(view->sidebar(), Qt::Key_Up);
    QCOMPARE(m_manager->route(), Route::settingsExport);
}

void TestSettingsView::sidebarAndRouteAreOneValue()
{
    SettingsView* view = open(Route::settingsFolders);
    QVERIFY(QTest::qWaitForWindowExposed(m_manager->window()));
    // Compares item pointers: exactly one row is selected, and it is the route's own.
    QCOMPARE(view->sidebar()->selectedItems(), QList<QListWidgetItem*>{view->row(Route::settingsFolders)});
    QCOMPARE(view->pane()->objectName(), u"settingsFolders"_s);

    // A click on a row is the route.
    QListWidgetItem* support = view->row(Route::settingsSupport);
    // An item view takes its mouse events on the viewport, and visualItemRect() is in viewport
    // coordinates. The window was waited for above so that the rows have been laid out.
    QTest::mouseClick(view->sidebar()->viewport(), Qt::LeftButton, {},
                      view->sidebar()->visualItemRect(support).center());
    QCOMPARE(m_manager->route(), Route::settingsSupport);
    QVERIFY(qobject_cast<Clipnest::SupportSettingsView*>(view->pane()));

    // A cleared selection leaves no route: no row is highlighted and the general pane shows.
    view->sidebar()->clearSelection();
    // The manager's route is optional and empties here, while the view's shownRoute() falls back
    // to general. The two differ only in this state.
    QCOMPARE(m_manager->route(), std::nullopt);
    QVERIFY(view->sidebar()->selectedItems().isEmpty());
    QCOMPARE(view->shownRoute(), Route::settingsGeneral);
    QCOMPARE(view->pane()->objectName(), u"settingsGeneral"_s);

    // Opening on a route from elsewhere selects its row again.
    m_manager->open(Route::settingsSupport);
    QCOMPARE(view->sidebar()->selectedItems(), QList<QListWidgetItem*>{support});
    // QPointer turns null when the pane is destroyed. The wait below allows for a deletion that
    // needs the event loop.
    QPointer<QWidget> before = view->pane();
    m_manager->open(Route::settingsGeneral);
    // The old pane goes with its state.
    QTRY_VERIFY(!before);
    QCOMPARE(view->pane()->objectName(), u"settingsGeneral"_s);
}

void TestSettingsView::everyRouteBuildsItsPane()
{
    SettingsView* view = open(Route::settingsGeneral);
    QVERIFY(QTest::qWaitForWindowExposed(m_manager->window()));
    // The view is fetched once before the loop, because opening another route keeps the same
    // window.
    for (const Route route : Clipnest::allRoutes) {
        m_manager->open(route);
        QWidget* pane = view->pane();
        QVERIFY(pane);
        // Shows that the pane belongs to this route and is not left over from the previous turn.
        QCOMPARE(pane->objectName(), QString::fromLatin1(Clipnest::routeKey(route)));
        QVERIFY(pane->isVisible());
        QVERIFY2(Catalogue::rawKeys(m_manager->window()).isEmpty(),
                 qPrintable(Catalogue::rawKeys(m_manager->window()).join(u", "_s)));
        // A screen reader finds a name on every control.
        const QStringList unnamed = Catalogue::unnamedControls(m_manager->window());
        // The route's key goes into the message, since the loop would otherwise not tell which
        // pane failed.
        QVERIFY2(unnamed.isEmpty(),
                 qPrintable(QString::fromLatin1(Clipnest::routeKey(route)) + u": "_s + unnamed.join(u"; "_s)));
        // One pane at a time.
        QCOMPARE(view->findChildren<QWidget*>(QString::fromLatin1(Clipnest::routeKey(route))).size(), 1);
    }
}

void TestSettingsView::routesAreTheirEntriesKeys()
{
    // A pane's key is its object name and its title's id, so two entries may not share one.
    QStringList keys;
    for (const Route route : Clipnest::allRoutes)
        keys.append(QString::fromLatin1(route.key()));
    // removeDuplicates() returns how many entries it dropped, so 0 means that the keys are all
    // different.
    QCOMPARE(keys.removeDuplicates(), 0);
    // Compared by key: the same key held in another string is the same route.
    const QByteArray copy = QByteArrayLiteral("settingsSupport");
    QCOMPARE(Route(copy.constData()), Route::settingsSupport);
    QVERIFY(Route(copy.constData()) != Route::settingsExport);
}

void TestSettingsView::columnsKeepTheirWidths()
{
    SettingsView* view = open(Route::settingsSupport);
    QVERIFY(QTest::qWaitForWindowExposed(m_manager->window()));
    // The sidebar's width is exact, while the detail column may grow and has only a lower bound.
    QCOMPARE(view->sidebar()->width(), SettingsView::sidebarWidth);
    QVERIFY(view->pane()->width() >= SettingsView::detailWidth);
    // Taller than the content may become, so that the limit is what decides the view's height.
    m_manager->window()->resize(900, 1600);
    // Waits for the window to take the new size first; otherwise the height below could be
    // compared before the resize took effect.
    QTRY_COMPARE(m_manager->window()->height(), 1600);
    // The content stops growing at its tallest and keeps to the top.
    QTRY_COMPARE(view->height(), SettingsView::maximumHeight);
    // Relative to its parent: the spare height goes below the content, not half above it.
    QCOMPARE(view->y(), 0);
}

void TestSettingsView::supportPaneHandsItsLinksToTheDesktop()
{
    // Set before the pane is built. The address is a loopback one, and the http handler below
    // catches the link before any browser could start.
    Toolcrate::Config::app().documentationUrl = QUrl(u"http://127.0.0.1:9/clipnest"_s);
    LinkCatcher catcher;
    // Both schemes go to the same catcher, so its list shows the order across mail and web links.
    QDesktopServices::setUrlHandler(u"mailto"_s, &catcher, "open");
    QDesktopServices::setUrlHandler(u"http"_s, &catcher, "open");
    SettingsView* view = open(Route::settingsSupport);
    QWidget* pane = view->pane();

    // A single section is expected, and its row titles are read in order from the label named
    // title.
    const QList<Clipnest::SettingsForm::Section*> sections = pane->findChildren<Clipnest::SettingsForm::Section*>();
    QCOMPARE(sections.size(), 1);
    QCOMPARE(sections.first()->header()->text(), u"Support"_s);
    QStringList titles;
    for (QWidget* row : sections.first()->rows())
        titles.append(row->findChild<QLabel*>(u"title"_s)->text());
    QCOMPARE(titles, (QStringList{u"Documentation"_s, u"Support Email"_s, u"Feature Tour"_s, u"More Apps"_s}));

    auto* contact = pane->findChild<QPushButton*>(u"contact"_s);
    QCOMPARE(contact->text(), u"Contact"_s);
    // Pressed twice on purpose: the catcher must hold the mail link twice, then the documentation
    // link.
    contact->click();
    contact->click();
    pane->findChild<QPushButton*>(u"documentation"_s)->click();
    const QUrl mail(u"mailto:"_s + QString::fromLatin1(Clipnest::SupportSettingsView::supportAddress));
    QCOMPARE(catcher.opened, (QList<QUrl>{mail, mail, QUrl(u"http://127.0.0.1:9/clipnest"_s)}));
    // The catcher is a local object, so the handlers are removed before it goes out of scope.
    QDesktopServices::unsetUrlHandler(u"mailto"_s);
    QDesktopServices::unsetUrlHandler(u"http"_s);

    // Without a documentation address the button has nowhere to go.
    Toolcrate::Config::app().documentationUrl.reset();
    // Going to another pane and back builds the support pane anew, now without the address.
    m_manager->open(Route::settingsGeneral);
    m_manager->open(Route::settingsSupport);
    QVERIFY(!view->pane()->findChild<QPushButton*>(u"documentation"_s)->isEnabled());
}

void TestSettingsView::supportPaneOpensTheFeatureTourAndTheOtherApps()
{
    // With the services from init() the button is disabled; the same services with showMoreApps
    // set make it work below.
    QVERIFY(!open(Route::settingsSupport)->pane()->findChild<QPushButton*>(u"moreApps"_s)->isEnabled());

    int moreApps = 0;
    Clipnest::PaneServices services = m_services->panes(m_suite.get());
    services.showMoreApps = [&moreApps] { ++moreApps; };
    // The new manager is built before the old one is destroyed by the assignment. Views taken from
    // the old window are gone after this, so open() is called again.
    m_manager =
        std::make_unique<SettingsManager>(std::function<void()>{}, m_folder->filePath(u"defaults.ini"_s), services);
    SettingsView* view = open(Route::settingsSupport);
    view->pane()->findChild<QPushButton*>(u"moreApps"_s)->click();
    QCOMPARE(moreApps, 1);

    // The onboarding configuration is shared by the whole program, so it is put back to its
    // default at the end of the test.
    Toolcrate::Config::onboard().pages = {{u"onboard.menu"_s, u"Menu"_s, u"Explained"_s}};
    view->pane()->findChild<QPushButton*>(u"featureTour"_s)->click();
    auto* sheet = m_manager->window()->findChild<QDialog*>(u"featureTourSheet"_s);
    QVERIFY(sheet);
    QTRY_VERIFY(sheet->isVisible());
    auto* tour = sheet->findChild<Toolcrate::PagedOnboardView*>();
    QVERIFY(tour);
    // One page was configured and the tour counts two, so it adds a page of its own.
    QCOMPARE(tour->pageCount(), 2);
    QCOMPARE(Catalogue::rawKeys(sheet), QStringList());
    // Its last page's button closes it.
    QPointer<QDialog> guard = sheet;
    // With two pages the first press moves to the second page and the next press closes the sheet.
    // The guard is checked instead of sheet, which dangles once the dialog is deleted.
    tour->nextButton()->click();
    tour->nextButton()->click();
    QTRY_VERIFY(!guard);
    Toolcrate::Config::onboard() = {};
}

void TestSettingsView::sidebarFollowsTheDarkAppearance()
{
    // The appearance is switched while the window is open, as from its own display section.
    SettingsView* view = open(Route::settingsGeneral);
    const QPalette before = QApplication::palette();
    // The palette belongs to the application. The guard restores it even when a failed check
    // returns early, so later tests keep their colours.
    const auto restore = qScopeGuard([&] { QApplication::setPalette(before); });
    // Saved beside the test program, light and dark, for a person to look at.
    const QDir shots(QCoreApplication::applicationDirPath() + u"/screenshots"_s);
    QVERIFY(shots.mkpath(u"."_s));
    QVERIFY(m_manager->window()->grab().save(shots.filePath(u"settings-light.png"_s)));
    QApplication::setPalette(Toolcrate::Color::darkPalette());
    // Lets widgets handle the palette change before the next picture is taken.
    QCoreApplication::processEvents();
    QVERIFY(m_manager->window()->grab().save(shots.filePath(u"settings-dark.png"_s)));
    // Taken from the list alone, so the points below are measured from its own corner.
    const QImage sidebar = view->sidebar()->grab().toImage();
    // Below the last row and in the margin above the first: the list's own background.
    for (const QPoint at : {QPoint(sidebar.width() / 2, sidebar.height() - 4), QPoint(sidebar.width() / 2, 3)})
        QVERIFY2(sidebar.pixelColor(at).lightnessF() < 0.5, qPrintable(sidebar.pixelColor(at).name()));
}

QTEST_MAIN(TestSettingsView)
#include "TestSettingsView.moc"
