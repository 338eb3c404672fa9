// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up until the launch has run its queued part. The idle program's memory is bench_idle's.
#include "MixedClips.h"

#include "Clipnest/app/AppDelegate.h"
#include "Clipnest/app/FixQuitService.h"
#include "Clipnest/model/Database.h"
#include "Clipnest/model/PreferenceManager.h"
#include "Clipnest/model/Store.h"
#include "Clipnest/paste/TransformManager.h"
#include "Clipnest/paste/TransformService.h"
#include "Clipnest/windows/SideWindowController.h"
#include "Platform/base/NotificationCenter.h"
#include "Platform/base/Paths.h"
#include "Platform/script/Script.h"
#include "Snugstore/Storage.h"
#include "Toolcrate/foundation/UserDefaults.h"

#include <QApplication>
#include <QEventLoop>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest;

namespace
{

// Both the counter on the run and the verdict in main() take the limit from here, so the two
// cannot drift apart.
constexpr double startUpTargetMs = 150;

/// The launch of `main()` over a fresh data folder, from the settings load until the queued part has run.
void launchUntilReady(benchmark::State& state)
{
    for (auto _ : state) {
        // The folder is made off the clock. The root has to move before the objects below are
        // built: the database gets default options, with no directory in them.
        state.PauseTiming();
        QTemporaryDir root;
        Platform::Paths::setRoot(root.path());
        state.ResumeTiming();
        {
            // Declaration order matters here: the delegate comes last and so is destroyed first,
            // while what it was given is still alive.
            Platform::NotificationCenter workspace;
            Store store;
            TransformService service(std::make_unique<Platform::Script>());
            TransformManager transforms(service);
            PreferenceManager preferences(store, transforms.keptList(), PreferenceManager::defaultStorage(),
                                          Toolcrate::UserDefaults::standard(), {});
            SideWindowController sideWindowController(store);
            FixQuitService fixQuit(workspace);
            Database database(Database::Options{});
            AppDelegate delegate({.store = store,
                                  .preferences = preferences,
                                  .sideWindowController = sideWindowController,
                                  .fixQuit = fixQuit,
                                  .database = database,
                                  .notifications = workspace,
                                  .askToQuit = {},
                                  .powerOffNotifications = {},
                                  .hasSideWindowShortcut = [] { return true; },
                                  .updateTrayIcon = {},
                                  .trayIconVisible = {},
                                  .setCapturing = {},
                                  .waitForCapture = {}});
            // The connection stands before the launch starts, so the signal cannot pass unheard.
            // quit() only ends a loop that is running, so this relies on didFinishLaunching coming
            // from the queued part, which exec() lets run.
            QEventLoop loop;
            QObject::connect(&delegate, &AppDelegate::didFinishLaunching, &loop, &QEventLoop::quit);
            delegate.applicationDidFinishLaunching();
            loop.exec();
            // Pausing inside the scope keeps the destructors of all these objects out of the
            // figure.
            state.PauseTiming();
        }
        Platform::Paths::setRoot({});
        state.ResumeTiming();
    }
    state.counters["target_ms"] = startUpTargetMs;
}

} // namespace

// main() looks the result up by a name that contains the iteration count, so a change to 20 here
// needs the same change there.
BENCHMARK(launchUntilReady)->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char** argv)
{
    // Set before the application exists, so that paths asked of QStandardPaths from then on are
    // the test ones and not the user's.
    QStandardPaths::setTestModeEnabled(true);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    MixedClips::TargetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    MixedClips::reportTarget("launch until its queued part has run",
                             MixedClips::value(reporter.milliseconds, "launchUntilReady/iterations:20"), "ms",
                             startUpTargetMs, true);
    // The exit status is 0 whether or not the target was met.
    return 0;
}
