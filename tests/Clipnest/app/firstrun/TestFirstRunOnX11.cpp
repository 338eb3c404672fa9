// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/model/Store.h"
#include "Clipnest/settings/OnboardView.h"
#include "Clipnest/settings/WindowPresenter.h"
#include "Clipnest/windows/CompactManager.h"
#include "Platform/events/GlobalShortcutService.h"
#include "support/Catalogue.h"
#include "support/TestDataFolder.h"
#include "support/XUser.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest;

namespace
{

const QString serviceName = u"com.quietmill42.Clipnest"_s;

/// The tour's window: the program's visible window named "Clipnest" at the tour's size.
QString shownOnboarding()
{
    for (const QString& window : XUser::visibleWindows()) {
        if (XUser::geometry(window).size() == OnboardView::contentSize && XUser::windowName(window) == u"Clipnest"_s)
            return window;
    }
    return {};
}

bool nameIsTaken()
{
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(serviceName);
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
    void startProgram();
    void stopProgram();

    QTemporaryDir m_root;
    std::unique_ptr<QProcess> m_program;
    TourMap m_map;
};

void TestFirstRunOnX11::initTestCase()
{
    QVERIFY2(!nameIsTaken(), "another program already owns the name on this bus");
    QVERIFY(Catalogue::installEnglish());
    TestDataFolder folder;
    Store store;
    Store::install(&store);
    CompactManager compact(store);
    CompactManager::install(&compact);
    WindowPresenter presenter;
    WindowPresenter::install(&presenter);
    Platform::GlobalShortcutService shortcuts;
    Platform::GlobalShortcutService::install(&shortcuts);
    {
        OnboardView view;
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
    CompactManager::install(nullptr);
    Store::install(nullptr);
}

void TestFirstRunOnX11::startProgram()
{
    m_program = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XDG_DATA_HOME"_s, m_root.path() + u"/data"_s);
    environment.insert(u"XDG_CONFIG_HOME"_s, m_root.path() + u"/config"_s);
    environment.insert(u"XDG_CACHE_HOME"_s, m_root.path() + u"/cache"_s);
    environment.remove(u"QT_QPA_PLATFORM"_s);
    m_program->setProcessEnvironment(environment);
    m_program->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_program->start(QStringLiteral(CLIPNEST_BINARY), QStringList());
    QVERIFY(m_program->waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(nameIsTaken(), 20000);
}

void TestFirstRunOnX11::stopProgram()
{
    if (!m_program || m_program->state() != QProcess::Running)
        return;
    ::kill(pid_t(m_program->processId()), SIGTERM);
    QVERIFY(m_program->waitForFinished(20000));
    QTRY_VERIFY_WITH_TIMEOUT(!nameIsTaken(), 10000);
}

void TestFirstRunOnX11::firstLaunchShowsTheTourWhoseShortcutWorks()
{
    startProgram();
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
    const QString shortcuts = m_root.path() + u"/config/com.quietmill42.Clipnest/shortcuts.ini"_s;
    QTRY_VERIFY_WITH_TIMEOUT(
        !QSettings(shortcuts, QSettings::IniFormat).value(u"toggleSideWindow"_s).toString().isEmpty(), 10000);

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
    stopProgram();
}

void TestFirstRunOnX11::secondLaunchShowsNoTour()
{
    stopProgram();
    QVERIFY(QFile::exists(m_root.path() + u"/data/com.quietmill42.Clipnest/Clipnest2.sqlite"_s));
    startProgram();
    // The tour would open within the launch's first turns; give it well over that.
    QTest::qWait(3000);
    QVERIFY(shownOnboarding().isEmpty());
    stopProgram();
}

void TestFirstRunOnX11::cleanupTestCase()
{
    if (m_program && m_program->state() == QProcess::Running) {
        m_program->kill();
        m_program->waitForFinished(5000);
    }
}

QTEST_MAIN(TestFirstRunOnX11)
#include "TestFirstRunOnX11.moc"
