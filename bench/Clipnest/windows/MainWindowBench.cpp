// SPDX-License-Identifier: GPL-3.0-or-later
#include "MixedClips.h"

#include "Clipnest/list/ClipListState.h"
#include "Clipnest/list/CollectionView.h"
#include "Clipnest/model/AppLoader.h"
#include "Clipnest/model/Database.h"
#include "Clipnest/model/FolderLoader.h"
#include "Clipnest/model/Store.h"
#include "Clipnest/windows/MainWindowController.h"
#include "Platform/base/Paths.h"
#include "Platform/store/Context.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest;

namespace
{

// Times how long the main window takes from the call that shows it to a painted first page of
// clips, for a newly built window and for a reopened one. `main` fills the database, builds the
// loaders and publishes them through `program()`, from which the benchmark takes what each window
// controller needs. After the run the times are looked up by benchmark name and held against
// targets. The number of clips comes from CLIPNEST_BENCH_CLIPS; an unset, non-numeric, zero or
// negative value gives 100,000.
const int storedClips = qEnvironmentVariableIntValue("CLIPNEST_BENCH_CLIPS") > 0
                            ? qEnvironmentVariableIntValue("CLIPNEST_BENCH_CLIPS")
                            : 100'000;

// Borrowed pointers to locals of `main`, usable only between the assignment before the run and the
// reset after it.
struct Program
{
    Database* database = nullptr;
    Store* store = nullptr;
    AppLoader* apps = nullptr;
    FolderLoader* folders = nullptr;
    QString settingsPath;
};

Program& program()
{
    static Program shared;
    return shared;
}

/// Waits until the window's list published a first page of clips; false after ten seconds without one.
bool waitForFirstPage(MainWindow& window)
{
    // Checked before connecting: a page published earlier sends no further signal, and the loop
    // would then wait out its ten seconds.
    if (!window.listState().items().empty() && !window.listState().loadingState().isLoading())
        return true;
    QEventLoop loop;
    QObject::connect(&window.listState(), &ClipListState::itemsChanged, &loop, [&loop, &window] {
        if (!window.listState().items().empty())
            loop.quit();
    });
    // Exit code 1 marks the timeout, while `quit()` ends the loop with 0, so the result tells the
    // two apart.
    QTimer::singleShot(10'000, &loop, [&loop] { loop.exit(1); });
    return loop.exec() == 0;
}

/// From the call that opens the window to its first page of clips painted. `state.range(0)` 0 measures the
/// first open, which builds the window; 1 a later open of the kept window.
void openToFirstPage(benchmark::State& state)
{
    const bool reopen = state.range(0) == 1;
    const Program& p = program();
    std::unique_ptr<MainWindowController> manager;
    const auto makeManager = [&] {
        manager = std::make_unique<MainWindowController>(MainCollaborators{
            .store = *p.store,
            .database = *p.database,
            .apps = *p.apps,
            .folders = *p.folders,
            .listServices = ClipListServices::none(),
            .settingsPath = p.settingsPath,
        });
    };
    // One untimed open builds the window, so that even the first timed iteration is a reopening.
    if (reopen) {
        makeManager();
        manager->show(Category::all());
        if (!waitForFirstPage(manager->window())) {
            state.SkipWithError("no first page");
            return;
        }
    }
    for (auto _ : state) {
        state.PauseTiming();
        if (reopen) {
            manager->window().close();
        } else {
            // Reset first, because assigning alone would build the new controller while the old
            // one still exists.
            manager.reset();
            makeManager();
        }
        // Handles events left by the close or rebuild now, so that they don't count towards the
        // timed open.
        QCoreApplication::processEvents();
        QImage frame;
        state.ResumeTiming();

        QElapsedTimer timer;
        timer.start();
        manager->show(Category::all());
        MainWindow& window = manager->window();
        if (!waitForFirstPage(window)) {
            state.SkipWithError("no first page");
            return;
        }
        // The frame the user sees: the whole window painted with the first page in its grid.
        frame = window.grab().toImage();
        // Manual time is given in seconds: 120,000,000 ns become 0.12, reported as 120 ms.
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
        if (window.grid().model()->rowCount() == 0)
            state.SkipWithError("empty grid");
    }
}
// The argument and the iteration count become part of the result names, such as
// "openToFirstPage/0/iterations:10/manual_time". Change either and the lookups in `main` must
// follow.
BENCHMARK(openToFirstPage)->DenseRange(0, 1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    // Has to come before QApplication, which picks its platform plugin when constructed; a value
    // already set wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    Platform::Paths::setRoot(folder.path());
    Database database({});
    if (!MixedClips::fill(database, storedClips))
        return 1;
    Store store;
    QSettings defaults(folder.path() + u"/defaults.ini"_s, QSettings::IniFormat);
    AppLoader apps(database);
    FolderLoader folders(database, defaults);
    apps.load(database.backgroundContext());
    folders.load(database.backgroundContext());
    program() = {&database, &store, &apps, &folders, folder.path() + u"/defaults.ini"_s};

    benchmark::Initialize(&argc, argv);
    MixedClips::TargetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& ms = reporter.milliseconds;
    std::printf("\n%d clips stored, page size %d\n", storedClips, static_cast<int>(store.preference().fetchLimit));
    bool met = true;
    // `&=` doesn't short-circuit, so the second target is reported even when the first is missed.
    met &=
        MixedClips::reportTarget("main window opened to first page painted, first open",
                                 MixedClips::value(ms, "openToFirstPage/0/iterations:10/manual_time"), "ms", 150, true);
    met &=
        MixedClips::reportTarget("main window opened to first page painted, reopened",
                                 MixedClips::value(ms, "openToFirstPage/1/iterations:10/manual_time"), "ms", 150, true);
    std::printf("%s\n", met ? "every target met" : "some targets MISSED");
    program() = {};
    return 0;
}
