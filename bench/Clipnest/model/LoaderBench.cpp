// SPDX-License-Identifier: GPL-3.0-or-later
#include "MixedClips.h"

#include "Clipnest/list/ItemsHolder.h"
#include "Clipnest/model/CDClipboardItem.h"
#include "Clipnest/model/Database.h"
#include "Platform/base/Paths.h"
#include "Platform/store/Context.h"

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
bool waitForPublish(ItemsHolder& holder)
{
    QEventLoop loop;
    QObject::connect(&holder, &ItemsHolder::itemsChanged, &loop, &QEventLoop::quit);
    QTimer::singleShot(10'000, &loop, [&loop] { loop.exit(1); });
    return loop.exec() == 0;
}

Preference sized(Preference::FetchLimit limit)
{
    Preference preference;
    preference.fetchLimitCompact = limit;
    return preference;
}

// From asking a new list for its clips to the first list it shows.
void firstPublication(benchmark::State& state)
{
    const auto limit = state.range(0) == 100 ? Preference::FetchLimit::l100 : Preference::FetchLimit::l1000;
    for (auto _ : state) {
        ItemsHolder holder(ItemsHolder::Place::compact, *database(), [limit] { return sized(limit); });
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
    ItemsHolder holder(ItemsHolder::Place::compact, *database(), [] { return sized(Preference::FetchLimit::l100); });
    holder.reload();
    waitForPublish(holder);
    QRandomGenerator random(7);
    // Newer than every clip before, also those of earlier runs of this benchmark.
    static qint64 newest = QDateTime::currentMSecsSinceEpoch() + 86'400'000;
    int n = storedClips;
    const auto context = database()->backgroundContext();
    for (auto _ : state) {
        CDClipboardItem clip = MixedClips::clip(random, n++, QDateTime::currentMSecsSinceEpoch() - storedClips);
        clip.itemType = u"Text"_s;
        clip.string = u"new clip %1"_s.arg(n);
        clip.createdAt = QDateTime::fromMSecsSinceEpoch(newest += 1000, Qt::UTC);
        QElapsedTimer timer;
        timer.start();
        context->perform([context, values = clip.values()] {
            const auto inserted = context->insert(CDClipboardItem::entityName, values);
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
        std::vector<CDClipboardItem> clips;
        for (int n = first; n < first + 1000; ++n)
            clips.push_back(MixedClips::clip(random, n, base));
        context->performAndWait([&] {
            for (const CDClipboardItem& clip : clips)
                (void)context->insert(CDClipboardItem::entityName, clip.values());
            (void)context->save();
        });
    }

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
    std::printf("%s\n", met ? "every target met" : "some targets MISSED");
    database() = nullptr;
    return 0;
}
