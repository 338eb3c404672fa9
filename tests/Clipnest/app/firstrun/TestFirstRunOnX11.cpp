// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/model/Store.h"
#include "Clipnest/settings/OnboardView.h"
#include "Clipnest/settings/WindowPresenter.h"
#include "Clipnest/windows/SideWindowController.h"
#include "Platform/events/GlobalShortcutService.h"
#include "support/Catalogue.h"
#include "support/RunningProgram.h"
#include "support/TestDataFolder.h"
#include "support/XUser.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest;

namespace
{

/// The tour's window: the program's visible window named "Clipnest" at the tour's size.
QString shownOnboarding()
{
    for (const QString& window : XUser::visibleWindows()) {
        if (XUser::geometry(window).size() == OnboardView::contentSize && XUser::windowName(window) == u"Clipnest"_s)
            return window;
    }
    return {};
}

void clickIn(const QString& window, QPoint point)
{
    XUser::xdotool({u"mousemove"_s, u"--window"_s, window, QString::number(point.x()), QString::number(point.y())});
    XUser::xdotool({u"click"_s, u"1"_s});
}

/// Where the tour's controls are, and how many Tabs lead from the next button to the side-window shortcut's
/// recorder on the setup page: read off the same view laid out here, with the same fonts and style.
struct TourMap
{
    QPoint next;
    int tabsToRecorder = 0;
    QPoint getStarted;
};

} // namespace

/// The program as the user starts it on fresh folders, twice: the first launch opens the tour, whose setup
/// page records the side-window shortcut; the second launch opens no tour.
class TestFirstRunOnX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void firstLaunchShowsTheTourWhoseShortcutWorks();
    void secondLaunchShowsNoTour();
    void cleanupTestCase();

private:
    QTemporaryDir m_root;
    RunningProgram m_program{m_root.path(), {.launchedBefore = false}};
    TourMap m_map;
};

void TestFirstRunOnX11::initTestCase()
{
    QVERIFY(Catalogue::installEnglish());
    TestDataFolder folder;
    Store store;
    Store::install(&store);
    SideWindowController sideWindowController(store);
    SideWindowController::install(&sideWindowController);
    WindowPresenter presenter;
    WindowPresenter::install(&presenter);
    Platform::GlobalShortcutService shortcuts;
    Platform::GlobalShortcutService::install(&shortcuts);
    {
        OnboardView view(
            {.store = store, .shortcuts = shortcuts, .presenter = presenter, .sideWindow = sideWindowController});
        view.setFixedSize(OnboardView::contentSize);
        view.show();
        QVERIFY(QTest::qWaitForWindowActive(&view));
        m_map.next = view.nextButton()->mapTo(&view, view.nextButton()->rect().center());
        while (view.vm().page() != OnboardView::Page::setup)
            QTest::mouseClick(view.nextButton(), Qt::LeftButton);
        QCOMPARE(view.focusWidget(), view.nextButton());
        const QWidget* recorder = view.pageView()->findChild<QWidget*>(u"recorder.toggleSideWindow"_s);
        QVERIFY(recorder);
        while (view.focusWidget() != recorder && m_map.tabsToRecorder < 30) {
            QTest::keyClick(view.focusWidget(), Qt::Key_Tab);
            ++m_map.tabsToRecorder;
        }
        QCOMPARE(view.focusWidget(), recorder);
        view.vm().next();
        // Where the page is once it has slid in.
        QTest::qWait(600);
        const auto* start = view.pageView()->findChild<QPushButton*>(u"getStarted"_s);
        QVERIFY(start);
        m_map.getStarted = start->mapTo(&view, start->rect().center());
    }
    Platform::GlobalShortcutService::install(nullptr);
    WindowPresenter::install(nullptr);
    SideWindowController::install(nullptr);
    Store::install(nullptr);
}

void TestFirstRunOnX11::firstLaunchShowsTheTourWhoseShortcutWorks()
{
    QVERIFY(m_program.start());
    QString tour;
    QTRY_VERIFY_WITH_TIMEOUT(!(tour = shownOnboarding()).isEmpty(), 15000);
    QVERIFY(XUser::shownSideWindow(tour).isEmpty());
    XUser::xdotool({u"windowactivate"_s, u"--sync"_s, tour});

    // Six pages on, to the setup page; each slide takes a moment.
    for (int press = 0; press < 6; ++press) {
        clickIn(tour, m_map.next);
        QTest::qWait(500);
    }
    QVERIFY(XUser::output(u"import"_s, {u"-window"_s, u"root"_s,
                                        QDir(QStringLiteral(QT_TESTCASE_BUILDDIR)).filePath(u"first-run-setup.png"_s)})
                .isEmpty());
    for (int tab = 0; tab < m_map.tabsToRecorder; ++tab)
        XUser::xdotool({u"key"_s, u"Tab"_s});
    XUser::xdotool({u"key"_s, u"space"_s});
    QTest::qWait(300);
    XUser::xdotool({u"key"_s, u"ctrl+alt+y"_s});
    QTRY_VERIFY_WITH_TIMEOUT(!m_program.shortcut(u"toggleSideWindow"_s).isEmpty(), 10000);

    // Live at once, from anywhere.
    XUser::xdotool({u"key"_s, u"ctrl+alt+y"_s});
    QTRY_VERIFY_WITH_TIMEOUT(!XUser::shownSideWindow(tour).isEmpty(), 10000);
    XUser::xdotool({u"key"_s, u"ctrl+alt+y"_s});
    QTRY_VERIFY_WITH_TIMEOUT(XUser::shownSideWindow(tour).isEmpty(), 10000);

    // The last page's button ends the tour and slides the side window in.
    XUser::xdotool({u"windowactivate"_s, u"--sync"_s, tour});
    clickIn(tour, m_map.next);
    QTest::qWait(500);
    clickIn(tour, m_map.getStarted);
    QTRY_VERIFY_WITH_TIMEOUT(shownOnboarding().isEmpty(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!XUser::shownSideWindow({}).isEmpty(), 10000);
    QVERIFY(m_program.stop());
}

void TestFirstRunOnX11::secondLaunchShowsNoTour()
{
    QVERIFY(m_program.stop());
    QVERIFY(QFile::exists(RunningProgram::storeFile(m_root.path())));
    QVERIFY(m_program.start());
    // The tour would open within the launch's first turns; give it well over that.
    QTest::qWait(3000);
    QVERIFY(shownOnboarding().isEmpty());
    QVERIFY(m_program.stop());
}

void TestFirstRunOnX11::cleanupTestCase()
{
    m_program.kill();
}

QTEST_MAIN(TestFirstRunOnX11)
#include "TestFirstRunOnX11.moc"
