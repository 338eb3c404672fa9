// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up until the launch has run its queued part, and the resident memory of the idle program.
#include "ProcessMemory.h"

#include "Clipnest/app/AppDelegate.h"
#include "Clipnest/app/FixQuitService.h"
#include "Clipnest/model/Database.h"
#include "Clipnest/model/PreferenceManager.h"
#include "Clipnest/model/Store.h"
#include "Clipnest/paste/TransformManager.h"
#include "Clipnest/paste/TransformService.h"
#include "Clipnest/windows/CompactManager.h"
#include "Platform/base/NotificationCenter.h"
#include "Platform/base/Paths.h"
#include "Platform/script/Script.h"
#include "Snugstore/Storage.h"
#include "Toolcrate/foundation/UserDefaults.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest;

namespace
{

constexpr double startUpTargetMs = 150;
constexpr double idleRssTargetMb = 22;

/// The launch of `main()` over a fresh data folder, from the settings load until the queued part has run.
void launchUntilReady(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir root;
        Platform::Paths::setRoot(root.path());
        state.ResumeTiming();
        {
            Platform::NotificationCenter workspace;
            Store store;
            TransformService service(std::make_unique<Platform::Script>());
            TransformManager transforms(service);
            PreferenceManager preferences(store, transforms.keptList(), PreferenceManager::defaultStorage(),
                                          Toolcrate::UserDefaults::standard(), {});
            CompactManager compact(store);
            FixQuitService fixQuit(workspace);
            Database database(Database::Options{});
            AppDelegate delegate({.store = store,
                                  .preferences = preferences,
                                  .compact = compact,
                                  .fixQuit = fixQuit,
                                  .database = database,
                                  .notifications = workspace,
                                  .askToQuit = {},
                                  .powerOffNotifications = {},
                                  .hasSideWindowShortcut = [] { return true; },
                                  .updateStatusItem = {},
                                  .statusItemVisible = {},
                                  .setCapturing = {},
                                  .waitForCapture = {}});
            QEventLoop loop;
            QObject::connect(&delegate, &AppDelegate::didFinishLaunching, &loop, &QEventLoop::quit);
            delegate.applicationDidFinishLaunching();
            loop.exec();
            state.PauseTiming();
        }
        Platform::Paths::setRoot({});
        state.ResumeTiming();
    }
    state.counters["target_ms"] = startUpTargetMs;
}

/// The real program, started on the offscreen platform over a temporary folder and left idle for two seconds.
void idleResidentMemory(benchmark::State& state)
{
    double megabytes = -1;
    double privateMegabytes = -1;
    for (auto _ : state) {
        QTemporaryDir root;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"XDG_DATA_HOME"_s, root.path() + u"/data"_s);
        environment.insert(u"XDG_CONFIG_HOME"_s, root.path() + u"/config"_s);
        environment.insert(u"XDG_CACHE_HOME"_s, root.path() + u"/cache"_s);
        // Its own bus address keeps it from reaching a program the user runs.
        environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path="_s + root.path() + u"/no-bus"_s);
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(CLIPNEST_BINARY), {});
        if (!program.waitForStarted()) {
            state.SkipWithError("the program did not start");
            return;
        }
        QThread::sleep(2);
        megabytes = processMemoryMegabytes(program.processId(), "Rss");
        privateMegabytes = processMemoryMegabytes(program.processId(), "Private_Dirty");
        program.terminate();
        program.waitForFinished(10000);
    }
    state.counters["rss_mb"] = megabytes;
    state.counters["private_mb"] = privateMegabytes;
    state.counters["target_mb"] = idleRssTargetMb;
}

} // namespace

BENCHMARK(launchUntilReady)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(idleResidentMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    QStandardPaths::setTestModeEnabled(true);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
