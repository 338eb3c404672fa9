// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/model/Store.h"
#include "Clipnest/settings/OnboardView.h"
#include "Clipnest/settings/WindowPresenter.h"
#include "Clipnest/windows/SideWindowController.h"
#include "Platform/events/GlobalShortcutService.h"
#include "Toolcrate/foundation/HttpClient.h"
#include "Toolcrate/foundation/ImageCache.h"
#include "Toolcrate/interface/Config.h"
#include "Toolcrate/interface/MoreAppsView.h"
#include "Toolcrate/interface/PagedOnboardView.h"
#include "Toolcrate/interface/PictureView.h"
#include "Toolcrate/interface/StoreReview.h"
#include "support/Catalogue.h"
#include "support/LocalHttpServer.h"
#include "support/ScreenshotFixture.h"
#include "support/TestDataFolder.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest;
using Page = OnboardViewModel::Page;

namespace
{

/// The five pages the launch configures.
Toolcrate::Config::Onboard launchPages()
{
    // The texts are looked up when this runs, so call it only after initTestCase() has installed
    // the English catalogue; qtTrId hands back the bare id when it finds no translation.
    Toolcrate::Config::Onboard onboard;
    onboard.intro.tagline = qtTrId("tagline");
    const auto page = [](const char* image, const char* title, const char* subtitle) {
        return Toolcrate::Config::Onboard::Page{QString::fromLatin1(image), qtTrId(title), qtTrId(subtitle)};
    };
    // The order is the order of the tour: the first entry becomes feature1, the last feature5.
    // With welcome before them and setup and finish after them that makes eight pages, hence seven
    // presses of Next.
    onboard.pages = {page("onboard.language", "onboard.language", "onboard.language.explanation"),
                     page("onboard.rule", "onboard.rule", "onboard.rule.explanation"),
                     page("onboard.menu", "onboard.menu", "onboard.menu.explanation"),
                     page("onboard.gear", "onboard.quickSettings", "onboard.quickSettings.explanation"),
                     page("onboard.search", "onboard.search", "onboard.search.explanation")};
    return onboard;
}

// Names the page on show by its object name. With no page view it gives an empty string, so a lost
// page shows up as a wrong entry in the compared list instead of a crash.
QString pageName(const OnboardView* view)
{
    return view->pageView() ? view->pageView()->objectName() : QString();
}

} // namespace

/// The tour in its presented window on the test desktop, over the installed store, side-window switch,
/// presenter and shortcut service.
class TestOnboardViewOnX11 : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the test slots in the order they are declared, with initTestCase() once before
    // them and cleanupTestCase() once after. A slot ending in _data supplies the rows for the slot
    // of the same name without the ending.
    void initTestCase();
    void cleanupTestCase();
    void sevenNextsReachTheFinishAndGetStartedShowsTheSideWindow();
    void showingAgainStartsOverInANewWindow();
    void shortConfigurationLeavesMissingPagesOut_data();
    void shortConfigurationLeavesMissingPagesOut();
    void setupChoicesTakeEffectAtOnce();
    void everyPageLooksRight_data();
    void everyPageLooksRight();
    void libraryScreensLookRight_data();
    void libraryScreensLookRight();

private:
    OnboardView* present();

    // Shared by all the tests and built in this order. Members are destroyed in reverse, so the
    // controller goes before the store it was built on, and the folder goes last.
    std::unique_ptr<TestDataFolder> m_folder;
    std::unique_ptr<Store> m_store;
    std::unique_ptr<SideWindowController> m_sideWindowController;
    std::unique_ptr<WindowPresenter> m_presenter;
    std::unique_ptr<Platform::GlobalShortcutService> m_shortcuts;
};

void TestOnboardViewOnX11::initTestCase()
{
    QVERIFY(Catalogue::installEnglish());
    m_folder = std::make_unique<TestDataFolder>();
    m_store = std::make_unique<Store>();
    // Only a raw pointer is handed over here and in the installs below; the members keep
    // ownership, and cleanupTestCase() takes the pointers out again.
    Store::install(m_store.get());
    m_sideWindowController = std::make_unique<SideWindowController>(*m_store);
    SideWindowController::install(m_sideWindowController.get());
    m_presenter = std::make_unique<WindowPresenter>();
    WindowPresenter::install(m_presenter.get());
    m_shortcuts = std::make_unique<Platform::GlobalShortcutService>();
    Platform::GlobalShortcutService::install(m_shortcuts.get());
    Toolcrate::Config::app().name = u"Clipnest"_s;
    Toolcrate::Config::app().documentationUrl = QUrl(u"http://127.0.0.1:9/clipnest"_s);
}

void TestOnboardViewOnX11::cleanupTestCase()
{
    // The window goes first, while the services it was opened over are still installed. The
    // pointers are then withdrawn in the reverse order of their installation.
    m_presenter->dismiss();
    Platform::GlobalShortcutService::install(nullptr);
    WindowPresenter::install(nullptr);
    SideWindowController::install(nullptr);
    Store::install(nullptr);
}

// Opens a fresh tour and waits until its window is really on screen, which the mouse clicks and
// focus checks need. Failure is reported as a null pointer because QVERIFY ends in a plain return
// and can't be used in a function with a result; callers therefore check the view with QVERIFY
// themselves.
OnboardView* TestOnboardViewOnX11::present()
{
    OnboardView::open({.store = *m_store,
                       .shortcuts = *m_shortcuts,
                       .presenter = *m_presenter,
                       .sideWindow = *m_sideWindowController});
    QWidget* window = m_presenter->window();
    if (!window || !QTest::qWaitForWindowExposed(window))
        return nullptr;
    return window->findChild<OnboardView*>();
}

void TestOnboardViewOnX11::sevenNextsReachTheFinishAndGetStartedShowsTheSideWindow()
{
    Toolcrate::Config::onboard() = launchPages();
    // Switched off beforehand, so that finding it on at the end proves the Get Started button did
    // it.
    m_sideWindowController->setShowsSideWindow(false);
    OnboardView* view = present();
    QVERIFY(view);
    QCOMPARE(m_presenter->window()->windowTitle(), u"Clipnest"_s);
    QCOMPARE(m_presenter->window()->size(), OnboardView::contentSize);

    // The page on show is noted before the first press, so seven presses give eight names.
    QStringList seen{pageName(view)};
    for (int press = 0; press < 7; ++press) {
        // A screen reader finds a name on every control of every page.
        QCOMPARE(Catalogue::unnamedControls(m_presenter->window()).join(u"; "_s), QString());
        QVERIFY(view->nextButton()->isVisible());
        QTest::mouseClick(view->nextButton(), Qt::LeftButton);
        seen << pageName(view);
    }
    QCOMPARE(seen, (QStringList{u"welcome"_s, u"feature1"_s, u"feature2"_s, u"feature3"_s, u"feature4"_s, u"feature5"_s,
                                u"setup"_s, u"finish"_s}));
    QCOMPARE(view->vm().page(), Page::finish);
    QVERIFY(!view->nextButton()->isVisible());
    // A further step on the last page must change nothing: the tour neither wraps round nor runs
    // past finish.
    view->vm().next();
    QCOMPARE(view->vm().page(), Page::finish);

    // A QPointer turns null when its widget is deleted. The presenter lets go of the window at
    // once, but the deletion may need the event loop, hence the direct check for one and the
    // retried check for the other.
    QPointer<QWidget> window = m_presenter->window();
    auto* start = view->pageView()->findChild<QPushButton*>(u"getStarted"_s);
    QVERIFY(start);
    // The Next button has gone with the bar: the keys are on the button that ends the tour.
    QTRY_VERIFY(start->hasFocus());
    QTest::mouseClick(start, Qt::LeftButton);
    QCOMPARE(m_presenter->window(), nullptr);
    QTRY_VERIFY(!window);
    QVERIFY(m_sideWindowController->showsSideWindow());

    // With the side window already in, it stays in.
    view = present();
    QVERIFY(view);
    // The action behind the button is called directly this time, since only its effect on a side
    // window already shown matters here.
    OnboardView::getStarted(*m_presenter, *m_sideWindowController);
    QVERIFY(m_sideWindowController->showsSideWindow());
    QCOMPARE(m_presenter->window(), nullptr);
    m_sideWindowController->setShowsSideWindow(false);
}

void TestOnboardViewOnX11::showingAgainStartsOverInANewWindow()
{
    Toolcrate::Config::onboard() = launchPages();
    OnboardView* first = present();
    QVERIFY(first);
    // Two steps take the first tour to feature2, so a second tour found on welcome must have
    // started over and not carried on.
    first->vm().next();
    first->vm().next();
    QPointer<QWidget> firstWindow = m_presenter->window();
    const QRect place = firstWindow->geometry();

    OnboardView* second = present();
    QVERIFY(second);
    QVERIFY(m_presenter->window() != firstWindow.data());
    // The old window may be hidden or already deleted, and either may take a turn of the event
    // loop. The null test comes first so that a deleted window is not touched.
    QTRY_VERIFY(!firstWindow || !firstWindow->isVisible());
    QCOMPARE(second->vm().page(), Page::welcome);
    QCOMPARE(m_presenter->window()->geometry().size(), place.size());
    m_presenter->dismiss();
}

void TestOnboardViewOnX11::shortConfigurationLeavesMissingPagesOut_data()
{
    QTest::addColumn<int>("pageCount");
    QTest::addColumn<QStringList>("pages");
    QTest::newRow("no feature pages") << 0 << QStringList{u"welcome"_s, u"setup"_s, u"finish"_s};
    QTest::newRow("two feature pages") << 2
                                       << QStringList{u"welcome"_s, u"feature1"_s, u"feature2"_s, u"setup"_s,
                                                      u"finish"_s};
}

void TestOnboardViewOnX11::shortConfigurationLeavesMissingPagesOut()
{
    QFETCH(int, pageCount);
    QFETCH(QStringList, pages);
    Toolcrate::Config::Onboard onboard = launchPages();
    // Cuts the list from its end: 0 leaves no feature page, 2 leaves the language and rule pages
    // as feature1 and feature2.
    onboard.pages.resize(std::size_t(pageCount));
    Toolcrate::Config::onboard() = onboard;
    // Both rows configure fewer than three pages, so feature3 has no data in either. The setup
    // page never has any, as it is not a configured feature.
    QVERIFY(!OnboardView::featureData(Page::feature3));
    QVERIFY(!OnboardView::featureData(Page::setup));

    OnboardView* view = present();
    QVERIFY(view);
    QStringList seen{pageName(view)};
    // The limit of ten names ends the loop if the tour never reaches finish. The longest row here
    // needs five: welcome, two features, setup and finish.
    while (view->vm().page() != Page::finish && seen.size() < 10) {
        view->vm().next();
        seen << pageName(view);
    }
    QCOMPARE(seen, pages);
    m_presenter->dismiss();
    Toolcrate::Config::onboard() = launchPages();
}

void TestOnboardViewOnX11::setupChoicesTakeEffectAtOnce()
{
    Toolcrate::Config::onboard() = launchPages();
    OnboardView* view = present();
    QVERIFY(view);
    while (view->vm().page() != Page::setup)
        view->vm().next();
    QWidget* page = view->pageView();
    QCOMPARE(page->findChildren<QWidget*>(u"tag"_s).size(), OnboardView::features().size());
    // Each feature stands once in the cloud.
    const QStringList tags = OnboardView::features();
    // A set drops repeats, so equal sizes mean that no feature is listed twice.
    QCOMPARE(QSet<QString>(tags.cbegin(), tags.cend()).size(), tags.size());

    auto* status = page->findChild<QCheckBox*>(u"showsInMenuBar"_s);
    QVERIFY(status);
    // The starting value is read from the store and not assumed, because the store is shared with
    // the other tests; the click must turn it into its opposite.
    const bool shown = m_store->preference().showsInTray;
    QCOMPARE(status->isChecked(), shown);
    status->click();
    QCOMPARE(m_store->preference().showsInTray, !shown);

    auto* tracking = page->findChild<QCheckBox*>(u"switch.togglePasteboardObservation"_s);
    QVERIFY(tracking);
    const bool capturing = m_store->preference().enablesTracking;
    tracking->click();
    QCOMPARE(m_store->preference().enablesTracking, !capturing);
    tracking->click();
    QCOMPARE(m_store->preference().enablesTracking, capturing);
    QVERIFY(page->findChild<QWidget*>(u"recorder.toggleSideWindow"_s));
    QVERIFY(page->findChild<QPushButton*>(u"documentation"_s)->isEnabled());
    m_presenter->dismiss();
}

void TestOnboardViewOnX11::everyPageLooksRight_data()
{
    ScreenshotFixture::lightAndDarkRows();
}

void TestOnboardViewOnX11::everyPageLooksRight()
{
    QFETCH(bool, dark);
    // The palette is set before the window is built, so the pages are made under the look they are
    // pictured in.
    ScreenshotFixture::usePalette(dark);
    Toolcrate::Config::onboard() = launchPages();
    OnboardView* view = present();
    QVERIFY(view);
    const QDir folder(QStringLiteral(QT_TESTCASE_BUILDDIR));
    // Index 0 is the page the tour opens on; each later round steps once, so the seven steps end
    // on finish.
    for (int index = 0; index < 8; ++index) {
        if (index > 0)
            view->vm().next();
        // The slide and the growing pictures settle within two and a half seconds, the last tags within five.
        QTest::qWait(view->vm().page() == Page::setup ? 5000 : 2600);
        QCOMPARE(Catalogue::rawKeys(m_presenter->window()), QStringList());
        for (const auto* picture : view->pageView()->findChildren<Toolcrate::PictureView*>())
            QVERIFY2(picture->hasPicture(), qPrintable(pageName(view)));
        const QImage shot = m_presenter->window()->grab().toImage();
        // The page name and the look are joined before they fill the second place, giving for
        // example onboard-0-welcome-light.png for the first page.
        QVERIFY(shot.save(folder.filePath(
            u"onboard-%1-%2.png"_s.arg(index).arg(pageName(view) + (dark ? u"-dark"_s : u"-light"_s)))));
    }
    m_presenter->dismiss();
    ScreenshotFixture::usePalette(false);
}

void TestOnboardViewOnX11::libraryScreensLookRight_data()
{
    everyPageLooksRight_data();
}

/// The feature tour, the more-apps list with its icons from a local server, and the review prompt.
void TestOnboardViewOnX11::libraryScreensLookRight()
{
    QFETCH(bool, dark);
    ScreenshotFixture::usePalette(dark);
    Toolcrate::Config::onboard() = launchPages();
    const QDir folder(QStringLiteral(QT_TESTCASE_BUILDDIR));
    const QString look = dark ? u"dark"_s : u"light"_s;
    // A failed check in here returns from the lambda only. The test is still marked as failed, but
    // the screens after it are visited and saved all the same.
    const auto save = [&folder, &look](QWidget* window, const QString& name) {
        QCOMPARE(Catalogue::rawKeys(window), QStringList());
        QVERIFY(window->grab().toImage().save(folder.filePath(name + u"-"_s + look + u".png"_s)));
    };

    Toolcrate::PagedOnboardView tour;
    tour.resize(480, 600);
    tour.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tour));
    save(&tour, u"feature-tour-intro"_s);
    tour.nextButton()->click();
    QTest::qWait(300);
    save(&tour, u"feature-tour-page"_s);

    LocalHttpServer server;
    // The address is a shared setting, so it is kept here and put back once the list is closed. It
    // is changed before the list of apps is asked for.
    const QUrl before = Toolcrate::Config::storeAddress();
    Toolcrate::Config::storeAddress() = server.url({});
    const std::vector<Toolcrate::BrightmossApp> apps = Toolcrate::BrightmossApp::all();
    for (std::size_t index = 0; index < apps.size(); ++index) {
        QImage icon(64, 64, QImage::Format_ARGB32);
        // Spreads the hues evenly so the icons can be told apart: four apps would get 0, 90, 180
        // and 270. The index stays below the count, which keeps the hue under 360, the limit
        // fromHsv accepts.
        icon.fill(QColor::fromHsv(int(index * 360 / apps.size()), 160, 220));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // The format has to be named because a buffer has no file ending to take it from.
        icon.save(&buffer, "PNG");
        server.setPage(QUrl(apps[index].iconUrl).path().toUtf8(), "image/png", bytes);
    }
    // The cache works through the client, so the client is made first; the list that uses both is
    // dismissed before they go out of scope.
    Toolcrate::HttpClient client;
    Toolcrate::ImageCache cache(client);
    m_presenter->present(qtTrId("More Apps"), new Toolcrate::MoreAppsView(cache, apps), {420, 600});
    QWidget* list = m_presenter->window();
    QVERIFY(QTest::qWaitForWindowExposed(list));
    // The icons arrive over HTTP while the event loop runs, so the first is polled for, and the
    // pause after it gives the others time to appear.
    QTRY_VERIFY(list->findChild<QLabel*>(u"iconImage"_s));
    QTest::qWait(500);
    save(list, u"more-apps"_s);
    m_presenter->dismiss();
    Toolcrate::Config::storeAddress() = before;

    QWidget* prompt = Toolcrate::StoreReview::requestReview();
    QVERIFY(QTest::qWaitForWindowExposed(prompt));
    save(prompt, u"review-prompt"_s);
    prompt->close();
    ScreenshotFixture::usePalette(false);
}

// Creates the application object and runs the test class. The moc output is included below because
// the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestOnboardViewOnX11)
#include "TestOnboardViewOnX11.moc"
