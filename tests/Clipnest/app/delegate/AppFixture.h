// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/app/AppDelegate.h"
#include "Clipnest/app/FixQuitService.h"
#include "Clipnest/model/Database.h"
#include "Clipnest/model/PreferenceManager.h"
#include "Clipnest/model/Store.h"
#include "Clipnest/paste/TransformManager.h"
#include "Clipnest/paste/TransformService.h"
#include "Clipnest/windows/SideWindow.h"
#include "Clipnest/windows/SideWindowController.h"
#include "Platform/base/NotificationCenter.h"
#include "Platform/script/Script.h"
#include "Snugstore/Storage.h"
#include "Toolcrate/foundation/UserDefaults.h"
#include "support/TestDataFolder.h"

#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <mutex>
#include <vector>

/// One program over a temporary data folder: the real settings store, disk store, clip database, side-window
/// switch and quit service, and a delegate whose tray icon, capture switch and confirmation the test plays.
struct AppFixture
{
    // The delegate receives references to the members and functions that hold this, so the fixture
    // must stay where it was built. The switches are read at each call, not copied, so a test may
    // change them after construction.
    explicit AppFixture(std::chrono::milliseconds powerOffWindow = Clipnest::FixQuitService::defaultWindow)
        : fixQuit(workspace, powerOffWindow),
          delegate({
              .store = store,
              .preferences = preferences,
              .sideWindowController = sideWindowController,
              .fixQuit = fixQuit,
              .database = database,
              .notifications = notifications,
              .askToQuit =
                  [this] {
                      // Counts the questions before answering, so a test can tell a refusal from a
                      // question that was not asked.
                      ++asked;
                      return answer;
                  },
              .powerOffNotifications = {QStringLiteral("willPowerOff"), QStringLiteral("willSleep")},
              .hasSideWindowShortcut = [this] { return hasShortcut; },
              .updateTrayIcon = [this](const Clipnest::Preference& p) { applied.push_back(p); },
              .trayIconVisible = [this] { return trayIconVisible; },
              .setCapturing = [this](bool on) { capturing.push_back(on); },
              .waitForCapture = {},
              .placeSideWindow = [this](bool shows) { sideWindowController.window().placeSideWindow(shows); },
              .sideWindow = [this] { return sideWindow; },
              .refreshHost = [this] { record(QStringLiteral("host")); },
              .launchTasks = {[this] { record(QStringLiteral("history")); },
                              [this] {
                                  record(QStringLiteral("cloudDrive"));
                                  // Taken during the last launch task, so a test can see what
                                  // state the side window had by then and not only after the
                                  // launch.
                                  sideWindowAtLastTask = sideWindowController.showsSideWindow();
                              }},
              .startFrontmost = [this] { record(QStringLiteral("frontmost")); },
              .loadContainer =
                  [this](const std::shared_ptr<Platform::Context>& context) { loadedContexts.push_back(context); },
          })
    {}

    // The lock lets launch steps be noted from more than one thread.
    void record(const QString& step)
    {
        const std::lock_guard lock(stepsMutex);
        steps << step;
    }
    // Returns a copy made under the lock, so the caller can compare it while further steps come
    // in.
    QStringList recordedSteps()
    {
        const std::lock_guard lock(stepsMutex);
        return steps;
    }

    /// Runs the whole launch, the queued part included.
    void launch()
    {
        // The wait runs the event loop, which the queued part needs. QSignalSpy::wait heeds only a
        // signal that arrives while it waits, so didFinishLaunching has to come from that queued
        // part and not from within the direct call.
        QSignalSpy finished(&delegate, &Clipnest::AppDelegate::didFinishLaunching);
        delegate.applicationDidFinishLaunching();
        QVERIFY(finished.wait(5000));
    }

    // Stands first so that the temporary folder exists before the stores are built and goes only
    // after them.
    TestDataFolder data;
    // The quit service listens on this centre, the delegate is given the other, so a test can post
    // to one without reaching the other.
    Platform::NotificationCenter workspace;
    Platform::NotificationCenter notifications;
    Clipnest::Store store;
    Clipnest::TransformService service{nullptr};
    Clipnest::TransformManager transforms{service};
    // Uses the store and the transforms' list, so both must stand above it. The disk store is
    // dereferenced at once and has to open.
    Clipnest::PreferenceManager preferences{
        store, transforms.keptList(), std::move(*Snugstore::Storage::make()), Toolcrate::UserDefaults::standard(), {}};
    Clipnest::SideWindowController sideWindowController{store};
    Clipnest::Database database{Clipnest::Database::Options{}};
    Clipnest::FixQuitService fixQuit;

    // What the test plays: a shortcut for the side window, a visible tray icon, and the answer to
    // the quit question. All start as no.
    bool hasShortcut = false;
    bool trayIconVisible = false;
    bool answer = false;
    int asked = 0;
    // Each settings record passed to the tray icon, in order, so repeated updates can be counted
    // and compared.
    std::vector<Clipnest::Preference> applied;
    std::vector<bool> capturing;
    QWindow* sideWindow = nullptr;
    std::vector<std::shared_ptr<Platform::Context>> loadedContexts;
    // Guards steps; go through record and recordedSteps rather than reading the list directly.
    std::mutex stepsMutex;
    QStringList steps;
    std::atomic_bool sideWindowAtLastTask = false;

    // Stands last because its initializer points into the members above. It is also destroyed
    // first, while they still exist.
    Clipnest::AppDelegate delegate;
};
