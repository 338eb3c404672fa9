// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppFixture.h"

#include "Clipnest/model/StoredClip.h"
#include "Platform/base/Paths.h"
#include "Platform/store/Context.h"
#include "Toolcrate/interface/Config.h"
#include "Toolcrate/interface/EventHook.h"

#include <QFile>
#include <QProcess>
#include <QWidget>
#include <QWindow>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest;

namespace
{

/// Counts one notification name on a centre while it lives.
struct Posts
{
    // The lambda captures `this`, so a Posts must stay where it was built; copying or moving it
    // would leave the observer counting on the old object. `count` is declared before
    // `observation`, so it is already zero if a post arrives during registration, and it outlives
    // the observation on destruction.
    Posts(Platform::NotificationCenter& center, const QString& name)
        : observation(center.addObserver(name, nullptr, [this](const Platform::Notification&) { ++count; }))
    {}
    int count = 0;
    Platform::NotificationCenter::Observation observation;
};

QByteArray storedSettings()
{
    // An unreadable file and an empty one both give an empty array, so the caller has to judge the
    // content.
    QFile file(Platform::Paths::dataDir() + u"/Default/preference"_s);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int storedClips()
{
    // A separate sqlite3 process reads the database file, so it counts only rows that have been
    // saved, never objects still pending in a context.
    QProcess sqlite;
    sqlite.start(u"sqlite3"_s,
                 {Platform::Paths::dataDir() + u"/Clipnest2.sqlite"_s, u"SELECT count(*) FROM \"CDClipboardItem\";"_s});
    // False covers both a timeout after ten seconds and a sqlite3 that could not be started; -1
    // keeps either apart from a real count.
    if (!sqlite.waitForFinished(10000))
        return -1;
    // toInt() gives 0 for output that is not a number, so 0 can also mean that the query printed
    // no count.
    return sqlite.readAllStandardOutput().trimmed().toInt();
}

} // namespace

// Each test builds its own AppFixture, so recorded values start afresh. What arrives through the
// event loop is polled with the QTRY macros; what must not happen is checked after a fixed wait,
// because absence cannot be polled for.
class TestAppDelegate : public QObject
{
    Q_OBJECT

private slots:
    void launchLoadsSettingsFirstAndAppliesThemOnce();
    void launchConfiguresTheLibrary();
    void launchMakesTheProgramReachable_data();
    void launchMakesTheProgramReachable();
    void settingsReachTheSinkThrottledWithoutRepeats();
    void sideWindowChangesAreAnnounced();
    void pressInTheSideWindowGivesItTheKeyboard();
    void reopenShowsTheSideWindowOnlyWhenNothingIsVisible();
    void screenChangeHidesEvenAPinnedSideWindow();
    void finalSavesWriteSettingsAndPendingClips();
};

void TestAppDelegate::launchLoadsSettingsFirstAndAppliesThemOnce()
{
    AppFixture app;
    {
        // A stored record from an earlier run, paused.
        Preference earlier;
        earlier.enablesTracking = false;
        auto storage = Snugstore::Storage::make();
        QVERIFY(storage);
        QVERIFY((*storage)->saveObject(earlier, u"preference"_s));
    }
    // A shortcut is enough to make the program reachable, so launch leaves the tray setting and
    // the side window alone.
    app.hasShortcut = true;
    app.delegate.applicationDidFinishLaunching();
    // The settings are in place before the call returns; everything else waits for the main queue.
    QCOMPARE(app.store.preference().enablesTracking, false);
    // This and the next check hold only while no event loop has run since the call; the QTRY below
    // is what lets the queued work proceed.
    QVERIFY(!app.database.backgroundContext());
    QVERIFY(!app.delegate.hasFinishedLaunching());
    QTRY_VERIFY(app.delegate.hasFinishedLaunching());
    QVERIFY(app.database.backgroundContext());
    // The first store's applications and collections load as soon as it is set up.
    QCOMPARE(app.loadedContexts, std::vector{app.database.backgroundContext()});
    // The size is checked first because front() on an empty vector is undefined. One entry also
    // shows that the default, which has tracking on, was not applied ahead of the stored record.
    QCOMPARE(app.applied.size(), std::size_t{1});
    QCOMPARE(app.applied.front().enablesTracking, false);
    QCOMPARE(app.capturing, std::vector{false});
}

void TestAppDelegate::launchConfiguresTheLibrary()
{
    AppFixture app;
    app.hasShortcut = true;
    // The count is static and other tests launch too, so the check below compares a difference
    // rather than a fixed number.
    const int launches = Toolcrate::EventHook::count(Toolcrate::EventHook::Event::appLaunched);
    app.launch();
    QCOMPARE(Toolcrate::Config::app().name, u"Clipnest"_s);
    QVERIFY(!Toolcrate::Config::app().id.isEmpty());
    QVERIFY(Toolcrate::Config::app().documentationUrl);
    QCOMPARE(Toolcrate::Config::app().appIcon, u"ProIcon"_s);
    // This check also guards the pages[3] accesses that follow, since a failed QCOMPARE leaves the
    // function.
    QCOMPARE(Toolcrate::Config::onboard().pages.size(), std::size_t{5});
    QCOMPARE(Toolcrate::Config::onboard().pages[3].imageName, u"onboard.gear"_s);
    QCOMPARE(Toolcrate::Config::onboard().pages[3].title, qtTrId("onboard.quickSettings"));
    QCOMPARE(Toolcrate::EventHook::count(Toolcrate::EventHook::Event::appLaunched), launches + 1);
}

void TestAppDelegate::launchMakesTheProgramReachable_data()
{
    QTest::addColumn<bool>("hasShortcut");
    QTest::addColumn<bool>("trayIconVisible");
    QTest::addColumn<bool>("forced");
    // The only row with neither way in, and so the only one where launch has to turn something on.
    QTest::newRow("neither shortcut nor tray icon") << false << false << true;
    QTest::newRow("a shortcut") << true << false << false;
    QTest::newRow("a visible tray icon") << false << true << false;
}

void TestAppDelegate::launchMakesTheProgramReachable()
{
    QFETCH(bool, hasShortcut);
    QFETCH(bool, trayIconVisible);
    QFETCH(bool, forced);
    AppFixture app;
    app.store.update([](Preference& p) { p.showsInTray = false; });
    // Launch loads the stored settings, so the change must be on disk too, or the load could
    // replace it.
    app.preferences.save();
    app.hasShortcut = hasShortcut;
    app.trayIconVisible = trayIconVisible;
    app.launch();
    QCOMPARE(app.store.preference().showsInTray, forced);
    QCOMPARE(app.sideWindowController.showsSideWindow(), forced);
    // The later launch steps run in order, after reachability was seen to.
    QTRY_COMPARE(app.recordedSteps(), (QStringList{u"frontmost"_s, u"host"_s, u"history"_s, u"cloudDrive"_s}));
    QCOMPARE(app.sideWindowAtLastTask.load(), forced);
}

void TestAppDelegate::settingsReachTheSinkThrottledWithoutRepeats()
{
    AppFixture app;
    app.hasShortcut = true;
    app.launch();
    QCOMPARE(app.applied.size(), std::size_t{1});
    // Lets the throttle frame opened by the launch value run out, so the next change meets an idle
    // throttle and passes at once.
    QTest::qWait(int(AppDelegate::preferenceThrottle.count()) + 100);
    // A burst: the first value goes through at once, the latest of the rest at the end of the frame.
    app.store.update([](Preference& p) { p.pinSideWindow = true; });
    QCOMPARE(app.applied.size(), std::size_t{2});
    app.store.update([](Preference& p) { p.enablesTracking = false; });
    // Each update edits the whole record, so the one value delivered at the end of the frame
    // carries both this change and the tracking change before it.
    app.store.update([](Preference& p) { p.position = Preference::Position::left; });
    QTRY_COMPARE(app.applied.size(), std::size_t{3});
    QVERIFY(app.applied[1].pinSideWindow);
    QCOMPARE(app.applied[2].enablesTracking, false);
    QCOMPARE(app.applied[2].position, Preference::Position::left);
    // One entry for each applied record, even where capturing stays the same: launch true, pinning
    // true, tracking off false. The extra parentheses keep the commas in the braces from splitting
    // the macro's arguments.
    QCOMPARE(app.capturing, (std::vector{true, true, false}));
    // The same value again changes nothing and reaches no one.
    QTest::qWait(int(AppDelegate::preferenceThrottle.count()) + 100);
    app.store.setPreference(app.store.preference());
    // Waits past a full frame, so that a repeat held back by the throttle would have arrived
    // before the count is read.
    QTest::qWait(int(AppDelegate::preferenceThrottle.count()) + 100);
    QCOMPARE(app.applied.size(), std::size_t{3});
}

void TestAppDelegate::sideWindowChangesAreAnnounced()
{
    AppFixture app;
    app.hasShortcut = true;
    // Both counters are registered before launch, or the post made at subscription would be
    // missed.
    Posts shown(app.notifications, u"didShowSideWindow"_s);
    Posts hidden(app.notifications, u"didHideSideWindow"_s);
    app.launch();
    // The switch's value at subscription goes through once.
    QCOMPARE(hidden.count, 1);
    QTest::qWait(int(AppDelegate::sideWindowThrottle.count()) * 2);
    app.sideWindowController.setShowsSideWindow(true);
    QCOMPARE(shown.count, 1);
    // Showing and hiding at once: the last value wins at the end of the frame.
    app.sideWindowController.setShowsSideWindow(false);
    // This value is replaced within the same frame and never announced: of false, true, false only
    // the last false is posted, taking hidden from 1 to 2 while shown stays at 1.
    app.sideWindowController.setShowsSideWindow(true);
    app.sideWindowController.setShowsSideWindow(false);
    QTRY_COMPARE(hidden.count, 2);
    QTest::qWait(int(AppDelegate::sideWindowThrottle.count()) * 2);
    QCOMPARE(shown.count, 1);
    QCOMPARE(hidden.count, 2);
    // The window slid out and is really gone, not merely transparent.
    QTRY_VERIFY(!app.sideWindowController.window().isSliding());
    QVERIFY(!app.sideWindowController.window().isVisible());
}

void TestAppDelegate::pressInTheSideWindowGivesItTheKeyboard()
{
    AppFixture app;
    app.hasShortcut = true;
    QWidget side;
    QWidget other;
    side.show();
    other.show();
    // windowHandle() is null until the widget has a native window, hence the show() calls first.
    app.sideWindow = side.windowHandle();
    app.launch();
    QVERIFY(app.delegate.eventMonitor().hasLocalMonitor());
    other.activateWindow();
    QTRY_VERIFY(other.isActiveWindow());
    // The control case: a press in another window must not move the keyboard to the side window.
    QTest::mouseClick(other.windowHandle(), Qt::LeftButton);
    QVERIFY(other.isActiveWindow());
    // QTest delivers the click inside Qt, without the window manager, so the activation has to
    // come from the program's own reaction to the press.
    QTest::mouseClick(side.windowHandle(), Qt::RightButton);
    QTRY_VERIFY(side.isActiveWindow());
}

void TestAppDelegate::reopenShowsTheSideWindowOnlyWhenNothingIsVisible()
{
    AppFixture app;
    QVERIFY(app.delegate.applicationShouldHandleReopen(true));
    QVERIFY(!app.sideWindowController.showsSideWindow());
    QSignalSpy changes(&app.sideWindowController, &SideWindowController::showsSideWindowChanged);
    QVERIFY(app.delegate.applicationShouldHandleReopen(false));
    QVERIFY(app.sideWindowController.showsSideWindow());
    // The window is already showing, so this call must not emit a second change; the spy stays at
    // 1.
    QVERIFY(app.delegate.applicationShouldHandleReopen(false));
    QCOMPARE(changes.count(), 1);
}

void TestAppDelegate::screenChangeHidesEvenAPinnedSideWindow()
{
    AppFixture app;
    app.store.update([](Preference& p) { p.pinSideWindow = true; });
    app.sideWindowController.setShowsSideWindow(true);
    app.sideWindowController.hide(false);
    // Three times the delay, so a hide that was merely postponed would have happened by now.
    QTest::qWait(int(SideWindowController::hideDelay.count()) * 3);
    QVERIFY(app.sideWindowController.showsSideWindow());
    app.delegate.applicationDidChangeScreenParameters();
    QTRY_VERIFY(!app.sideWindowController.showsSideWindow());
}

void TestAppDelegate::finalSavesWriteSettingsAndPendingClips()
{
    AppFixture app;
    app.hasShortcut = true;
    app.launch();
    app.store.update([](Preference& p) { p.pinSideWindow = true; });
    const auto context = app.database.backgroundContext();
    QVERIFY(context);
    StoredClip clip;
    clip.id = QUuid::createUuid();
    clip.createdAt = QDateTime::currentDateTimeUtc();
    clip.itemType = u"text"_s;
    clip.string = u"copied just before the quit"_s;
    // A failing QVERIFY in here returns from the lambda only; the failure is recorded but the test
    // goes on. performAndWait blocks, so capturing the locals by reference is sound.
    context->performAndWait([&] { QVERIFY(context->insert(StoredClip::entityName, clip.values())); });
    // The insert is still pending in the context, which proves that the row found later was
    // written by the termination call.
    QCOMPARE(storedClips(), 0);

    // The checks after this do not poll, so both saves must be finished when the call returns.
    app.delegate.applicationWillTerminate();
    QCOMPARE(storedClips(), 1);
    const auto stored = Preference::fromJson(storedSettings());
    QVERIFY(stored);
    QVERIFY(stored->pinSideWindow);
}

QTEST_MAIN(TestAppDelegate)
#include "TestAppDelegate.moc"
