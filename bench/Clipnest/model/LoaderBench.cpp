// SPDX-License-Identifier: GPL-3.0-or-later
#include "MixedClips.h"

#include "Clipnest/list/ClipListServices.h"
#include "Clipnest/list/ClipListState.h"
#include "Clipnest/model/Database.h"
#include "Clipnest/model/ListQuery.h"
#include "Clipnest/model/StoredClip.h"
#include "Platform/base/Paths.h"
#include "Platform/store/Context.h"
#include "Platform/store/Store.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest;

namespace
{

const int storedClips = qEnvironmentVariableIntValue("CLIPNEST_BENCH_CLIPS") > 0
                            ? qEnvironmentVariableIntValue("CLIPNEST_BENCH_CLIPS")
                            : 100'000;

Database*& database()
{
    static Database* shared = nullptr;
    return shared;
}

/// Runs the event loop until the holder publishes; false when nothing came within 10 s.
bool waitForPublish(ClipListState& holder)
{
    QEventLoop loop;
    QObject::connect(&holder, &ClipListState::itemsChanged, &loop, &QEventLoop::quit);
    QTimer::singleShot(10'000, &loop, [&loop] { loop.exit(1); });
    return loop.exec() == 0;
}

Preference sized(Preference::FetchLimit limit)
{
    Preference preference;
    preference.fetchLimitSideWindow = limit;
    return preference;
}

// From asking a new list for its clips to the first list it shows.
void firstPublication(benchmark::State& state)
{
    const auto limit = state.range(0) == 100 ? Preference::FetchLimit::l100 : Preference::FetchLimit::l1000;
    for (auto _ : state) {
        ClipListState holder(ClipListState::Place::side, *database(), ClipListServices::none(),
                             [limit] { return sized(limit); });
        QElapsedTimer timer;
        timer.start();
        holder.reload();
        if (!waitForPublish(holder)) {
            state.SkipWithError("no publication");
            return;
        }
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
        if (holder.items().size() != static_cast<size_t>(state.range(0)))
            state.SkipWithError("short list");
    }
}
BENCHMARK(firstPublication)->Arg(100)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);

// From one new clip on the store's context to the list that shows it on top.
void insertToPublication(benchmark::State& state)
{
    ClipListState holder(ClipListState::Place::side, *database(), ClipListServices::none(),
                         [] { return sized(Preference::FetchLimit::l100); });
    holder.reload();
    waitForPublish(holder);
    QRandomGenerator random(7);
    // Newer than every clip before, also those of earlier runs of this benchmark.
    static qint64 newest = QDateTime::currentMSecsSinceEpoch() + 86'400'000;
    int n = storedClips;
    const auto context = database()->backgroundContext();
    for (auto _ : state) {
        StoredClip clip = MixedClips::clip(random, n++, QDateTime::currentMSecsSinceEpoch() - storedClips);
        clip.itemType = u"Text"_s;
        clip.string = u"new clip %1"_s.arg(n);
        clip.createdAt = QDateTime::fromMSecsSinceEpoch(newest += 1000, Qt::UTC);
        QElapsedTimer timer;
        timer.start();
        context->perform([context, values = clip.values()] {
            const auto inserted = context->insert(StoredClip::entityName, values);
            if (!inserted)
                std::fprintf(stderr, "insert failed: %s\n", qPrintable(inserted.error().message));
        });
        if (!waitForPublish(holder)) {
            state.SkipWithError("no publication");
            return;
        }
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
    }
    context->performAndWait([&] { (void)context->save(); });
}
BENCHMARK(insertToPublication)->UseManualTime()->Unit(benchmark::kMillisecond);

Preference mainSized()
{
    Preference preference;
    preference.fetchLimit = Preference::FetchLimit::l100;
    return preference;
}

/// Loads the main list's first page of `main` in `holder` and returns the time to its publication, or a
/// negative time when nothing came.
double loadMain(ClipListState& holder, const ClipListState::Main& main)
{
    holder.setMain(main);
    QElapsedTimer timer;
    timer.start();
    // The count that follows the first page runs apart; the next load does not wait for it.
    holder.reload();
    if (!waitForPublish(holder))
        return -1;
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

ClipListState::Main categoryOf(int which)
{
    ClipListState::Main main;
    switch (which) {
    case 1:
        main.category = Category::itemType(ItemType::emoji); // the rarest kind, about 2 in 100
        break;
    case 2:
        main.category = Category::app(ClipboardApp{{}, u"Browser"_s, {}, u"org.example.Browser"_s});
        break;
    default:
        main.category = Category::all();
        break;
    }
    return main;
}

// From choosing a category in the main window to its first page.
void categoryLoad(benchmark::State& state)
{
    const ClipListState::Main main = categoryOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        ClipListState holder(ClipListState::Place::main, *database(), ClipListServices::none(), mainSized);
        const double seconds = loadMain(holder, main);
        if (seconds < 0) {
            state.SkipWithError("no publication");
            return;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(categoryLoad)->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMillisecond);

const QStringList searches{u"ka"_s, u"voice"_s, u"qxzjw"_s, u"ΣΊKA"_s};

// From a search text the list reloads with to the first page of its matches, in a list already shown.
void searchFirstPage(benchmark::State& state)
{
    const QString text = searches[static_cast<int>(state.range(0))];
    ClipListState holder(ClipListState::Place::main, *database(), ClipListServices::none(), mainSized);
    loadMain(holder, {});
    ClipListState::Main main;
    main.searchText = text;
    size_t shown = 0;
    for (auto _ : state) {
        const double seconds = loadMain(holder, main);
        if (seconds < 0) {
            state.SkipWithError("no publication");
            return;
        }
        state.SetIterationTime(seconds);
        shown = holder.items().size();
    }
    state.counters["shown"] = static_cast<double>(shown);
    // Each figure stands for its case only when the matches are what it claims.
    if (state.range(0) == 2 ? shown != 0 : shown == 0)
        state.SkipWithError("the search found what it should not, or nothing");
}
BENCHMARK(searchFirstPage)->DenseRange(0, 3)->UseManualTime()->Unit(benchmark::kMillisecond);

// The count behind the main window's page strip: everything outside the trash, and the matches of a search.
void pageCount(benchmark::State& state)
{
    ClipListState::Main main;
    if (state.range(0) > 0)
        main.searchText = state.range(0) == 1 ? u"voice"_s : u"ka"_s;
    const Preference settings = mainSized();
    for (auto _ : state) {
        Platform::FetchRequest request = ListQuery::mainRequest(main, settings);
        QEventLoop loop;
        int total = -1;
        QElapsedTimer timer;
        timer.start();
        database()->count(request, [&](int count) {
            total = count;
            loop.quit();
        });
        QTimer::singleShot(10'000, &loop, [&loop] { loop.exit(1); });
        if (loop.exec() != 0 || total < 0) {
            state.SkipWithError("no count");
            return;
        }
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(pageCount)->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMillisecond);

double worst(const std::map<std::string, double>& ms, std::initializer_list<const char*> names)
{
    double figure = 0;
    for (const char* name : names) {
        const double value = MixedClips::value(ms, name);
        if (value <= 0)
            return 0; // one case did not run: the figure is not measured
        figure = std::max(figure, value);
    }
    return figure;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    Platform::Paths::setRoot(folder.path());
    Database db({});
    database() = &db;
    db.setup(false);
    const auto context = db.backgroundContext();
    if (!context) {
        std::fprintf(stderr, "cannot open the store\n");
        return 1;
    }
    QRandomGenerator random(42);
    const qint64 base = QDateTime::currentMSecsSinceEpoch() - storedClips * 1000LL;
    for (int first = 0; first < storedClips; first += 1000) {
        std::vector<StoredClip> clips;
        for (int n = first; n < first + 1000; ++n)
            clips.push_back(MixedClips::clip(random, n, base));
        context->performAndWait([&] {
            for (const StoredClip& clip : clips)
                (void)context->insert(StoredClip::entityName, clip.values());
            (void)context->save();
        });
    }
    // A history this size has its pair entries: the store writes them in the background once writers are
    // still, and until then a search of two characters tests the text of the rows it has not reached.
    db.container()->waitForSearchIndex();

    benchmark::Initialize(&argc, argv);
    MixedClips::TargetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& ms = reporter.milliseconds;
    std::printf("\n%d clips stored\n", storedClips);
    bool met = true;
    met &= MixedClips::reportTarget("load request to first publication, 100 clips",
                                    MixedClips::value(ms, "firstPublication/100/manual_time"), "ms", 10, true);
    met &= MixedClips::reportTarget("load request to first publication, 1,000 clips",
                                    MixedClips::value(ms, "firstPublication/1000/manual_time"), "ms", 30, true);
    met &= MixedClips::reportTarget("one insert to its publication",
                                    MixedClips::value(ms, "insertToPublication/manual_time"), "ms", 10, true);
    met &= MixedClips::reportTarget(
        "category load to published records, first page (worst)",
        worst(ms, {"categoryLoad/0/manual_time", "categoryLoad/1/manual_time", "categoryLoad/2/manual_time"}), "ms", 15,
        true);
    met &= MixedClips::reportTarget("search of 2 characters, first page of matches",
                                    MixedClips::value(ms, "searchFirstPage/0/manual_time"), "ms", 20, true);
    met &= MixedClips::reportTarget("search of 5 characters, first page of matches",
                                    MixedClips::value(ms, "searchFirstPage/1/manual_time"), "ms", 20, true);
    met &= MixedClips::reportTarget("search with no hits", MixedClips::value(ms, "searchFirstPage/2/manual_time"), "ms",
                                    20, true);
    met &= MixedClips::reportTarget("search with a Unicode case pair (\"ΣΊKA\" finds \"σίka\")",
                                    MixedClips::value(ms, "searchFirstPage/3/manual_time"), "ms", 20, true);
    met &= MixedClips::reportTarget("count for the page strip", MixedClips::value(ms, "pageCount/0/manual_time"), "ms",
                                    10, true);
    met &= MixedClips::reportTarget("count for the page strip, a search of 5 characters",
                                    MixedClips::value(ms, "pageCount/1/manual_time"), "ms", 10, true);
    met &= MixedClips::reportTarget("count for the page strip, a search of 2 characters",
                                    MixedClips::value(ms, "pageCount/2/manual_time"), "ms", 10, true);
    std::printf("%s\n", met ? "every target met" : "some targets MISSED");
    database() = nullptr;
    return 0;
}
