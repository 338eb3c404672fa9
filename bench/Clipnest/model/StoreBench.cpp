// SPDX-License-Identifier: GPL-3.0-or-later
#include "MixedClips.h"

#include "Clipnest/model/ClipboardItem.h"
#include "Clipnest/model/Database.h"
#include "Clipnest/model/ListQuery.h"
#include "Clipnest/model/StoreSchema.h"
#include "Clipnest/model/StoredClip.h"
#include "Platform/base/Paths.h"
#include "Platform/store/Context.h"
#include "Platform/store/Store.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>
#include <ctime>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest;
using Platform::KeyPath;
using Platform::Predicate;

namespace
{

// Fills a temporary store with generated clips, times reads and writes against it and prints each
// figure beside its target. main opens the store and puts a context in context(), which the
// registered benchmarks share, so it must be set before they run. Bulk inserts come first, then
// the capture measurement in a separate database, then the Google Benchmark functions. Last, main
// starts this same executable again with --resident, so that memory is read in a process that did
// none of the earlier work.
constexpr int storedClips = 100'000;

// Benchmark functions take only a State, so the context reaches them through this static. It is
// null until main or residentChild assigns it. Both reset it before returning, because a static
// would otherwise outlive the local store the context came from.
std::shared_ptr<Platform::Context>& context()
{
    static std::shared_ptr<Platform::Context> shared;
    return shared;
}

// Sorts by createdAt descending, so the limit keeps the latest clips. Without a predicate nothing
// is filtered out, trashed clips included.
Platform::FetchRequest newest(int limit, std::optional<Predicate> predicate = std::nullopt)
{
    Platform::FetchRequest request(StoredClip::entityName);
    request.predicate = std::move(predicate);
    request.sortDescriptors = {{u"createdAt"_s, false}};
    request.fetchLimit = limit;
    return request;
}

Predicate outsideTrash()
{
    return Predicate::isFalse(KeyPath(u"markedDelete"_s));
}

// Both conditions must hold: the clip is outside the trash and its string contains the text in any
// case, so "VOICE" also finds "voice".
Predicate search(const QString& text)
{
    return Predicate::andPredicate(
        {outsideTrash(),
         Predicate::comparison(KeyPath(u"string"_s), Predicate::Operator::contains, text, Predicate::caseInsensitive)});
}

// Fetches and converts inside one block on the context, so the managed objects never leave it;
// only the finished records do. A failed fetch gives an empty vector, and objects that fromStored
// turns down are skipped, so the result can be shorter than the request's limit.
std::vector<ClipboardItem> records(const Platform::FetchRequest& request)
{
    std::vector<ClipboardItem> items;
    context()->performAndWait([&] {
        const auto objects = context()->fetch(request);
        if (!objects)
            return;
        items.reserve(objects->size());
        for (const Platform::ManagedObject& object : *objects)
            if (auto item = ClipboardItem::fromStored(StoredClip::fromObject(object)))
                items.push_back(std::move(*item));
    });
    return items;
}

void newestRecords(benchmark::State& state)
{
    // Built before the loop, so the timed part is the fetch and the conversion to records.
    const auto request = newest(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(records(request));
}
// Each Arg becomes part of the benchmark's name, "newestRecords/100" and "newestRecords/1000".
// main looks the times up by these names, so a renamed function or changed Arg needs the same
// change there.
BENCHMARK(newestRecords)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void countAll(benchmark::State& state)
{
    const Platform::FetchRequest request(StoredClip::entityName);
    for (auto _ : state)
        context()->performAndWait([&] { benchmark::DoNotOptimize(context()->count(request)); });
}
BENCHMARK(countAll)->Unit(benchmark::kMillisecond);

void countOutsideTrash(benchmark::State& state)
{
    Platform::FetchRequest request(StoredClip::entityName);
    request.predicate = outsideTrash();
    for (auto _ : state)
        context()->performAndWait([&] { benchmark::DoNotOptimize(context()->count(request)); });
}
BENCHMARK(countOutsideTrash)->Unit(benchmark::kMillisecond);

// A five-character search in any case, the way the search field asks: the newest 100 matches as records.
void searchFiveCharacters(benchmark::State& state)
{
    const auto request = newest(100, search(u"VOICE"_s));
    for (auto _ : state)
        benchmark::DoNotOptimize(records(request));
}
BENCHMARK(searchFiveCharacters)->Unit(benchmark::kMillisecond);

// Counts every match, with no limit, where searchFiveCharacters can stop at 100.
void countFiveCharacterMatches(benchmark::State& state)
{
    Platform::FetchRequest request(StoredClip::entityName);
    request.predicate = search(u"VOICE"_s);
    for (auto _ : state)
        context()->performAndWait([&] { benchmark::DoNotOptimize(context()->count(request)); });
}
BENCHMARK(countFiveCharacterMatches)->Unit(benchmark::kMillisecond);

// The main window's page strip counting a two-character search, which is too short for the trigram table.
void countTwoCharacterMatches(benchmark::State& state)
{
    Platform::FetchRequest request(StoredClip::entityName);
    // Takes the text condition from ListQuery instead of search() above, so a change to the
    // program's own predicate shows in this figure.
    request.predicate = Predicate::andPredicate({outsideTrash(), ListQuery::searchPredicate(u"vo"_s, false)});
    for (auto _ : state)
        context()->performAndWait([&] { benchmark::DoNotOptimize(context()->count(request)); });
}
BENCHMARK(countTwoCharacterMatches)->Unit(benchmark::kMillisecond);

struct CapturePolicy
{
    // Taken over the first 2,000 clips, the wait for the last commit included.
    double clipsPerSecond = 0;
    // The slowest of 50 single clips, timed from before the insert is queued until the reader's
    // count includes it, so the reader's own counting time is part of it.
    double worstCommitMs = 0;
};

/// The capture road's commit policy: each clip inserted and committed at once, as the clip writer does. Measures
/// the rate of such clips and the worst time from a clip's insert until another connection sees it.
CapturePolicy measureCapturePolicy(const QString& directory)
{
    Database database({.directory = directory});
    database.setup(false);
    const auto writer = database.backgroundContext();
    if (!writer)
        return {};
    // A second context, because the writer's own would not show when a clip is committed and
    // visible to others.
    const auto reader = database.container()->newContext(u"Bench.Reader"_s);
    if (!reader)
        return {};
    QRandomGenerator random(7);
    const qint64 base = QDateTime::currentMSecsSinceEpoch();
    constexpr int clips = 2000;
    QElapsedTimer timer;
    timer.start();
    for (int n = 0; n < clips; ++n) {
        const StoredClip clip = MixedClips::clip(random, n, base);
        writer->performAndWait([&] { (void)writer->insert(StoredClip::entityName, clip.values()); });
        database.save();
    }
    writer->performAndWait([] {}); // the last commit
    CapturePolicy policy;
    // Read after the empty block above, so commits still queued count too: 2,000 clips in 4
    // seconds make 500 per second.
    policy.clipsPerSecond = clips / (static_cast<double>(timer.nsecsElapsed()) / 1e9);

    const Platform::FetchRequest all(StoredClip::entityName);
    // The total the reader must reach. It starts at the 2,000 clips already committed and grows by
    // one per round, so the first round waits for 2,001.
    int seen = clips;
    for (int n = 0; n < 50; ++n) {
        const StoredClip clip = MixedClips::clip(random, clips + n, base);
        QElapsedTimer sinceInsert;
        sinceInsert.start();
        // perform does not wait, and the loop below may give up while the block is still queued,
        // so the block holds its own copy of the clip.
        writer->perform([&database, writer, clip] {
            (void)writer->insert(StoredClip::entityName, clip.values());
            database.save();
        });
        ++seen;
        int count = 0;
        // Polls without a pause to catch the commit as early as possible. A failed count reads as
        // 0 and is tried again; after five seconds the round ends and its elapsed time still
        // enters the worst figure.
        while (count < seen && sinceInsert.elapsed() < 5000)
            (*reader)->performAndWait([&] { count = (*reader)->count(all).value_or(0); });
        policy.worstCommitMs = std::max(policy.worstCommitMs, static_cast<double>(sinceInsert.nsecsElapsed()) / 1e6);
        // Copies come at most every poll, half a second apart; a tenth of that keeps the run short.
        QThread::msleep(50);
    }
    return policy;
}

} // namespace

/// The child run: opens the stored clips as the program does, loads the newest 1,000 and reports its memory.
int residentChild(const QString& path)
{
    auto store = Platform::Store::open(path, StoreSchema::model());
    if (!store)
        return 1;
    context() = *(*store)->newContext(u"Bench.Resident"_s);
    const auto loaded = records(newest(1000));
    // main splits this line at the space into count and bytes, so nothing else may go to standard
    // output in the child. The records are still alive here and are part of the memory read.
    std::printf("%zu %ld\n", loaded.size(), MixedClips::residentBytes());
    context().reset();
    return 0;
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Checked before the temporary folder is made: the child works on the store whose path it was
    // given.
    if (argc == 3 && std::string(argv[1]) == "--resident")
        return residentChild(QString::fromLocal8Bit(argv[2]));

    QTemporaryDir folder;
    // Must come before dataDir() is asked for, so that the store lands in the temporary folder.
    Platform::Paths::setRoot(folder.path());
    const QString path = QDir(Platform::Paths::dataDir()).filePath(StoreSchema::fileName());
    auto store = Platform::Store::open(path, StoreSchema::model());
    if (!store) {
        std::fprintf(stderr, "cannot open the store: %s\n", qPrintable(store.error().message));
        return 1;
    }
    context() = *(*store)->newContext(u"Bench.Context"_s);

    // An unset, non-numeric, zero or negative variable falls back to storedClips.
    const int clipCount = qEnvironmentVariableIntValue("CLIPNEST_BENCH_CLIPS") > 0
                              ? qEnvironmentVariableIntValue("CLIPNEST_BENCH_CLIPS")
                              : storedClips;
    QRandomGenerator random(42);
    // Starts one second per clip in the past; 100,000 clips reach back almost 28 hours. The LL
    // suffix keeps the product from overflowing int at large counts.
    const qint64 base = QDateTime::currentMSecsSinceEpoch() - clipCount * 1000LL;
    // Each clip is one insert through the context, as the clip writer makes them, saved in bursts; only the
    // inserts and saves are timed, not making up the clips.
    constexpr int burst = 1000;
    qint64 insertNs = 0;
    qint64 insertCpuNs = 0;
    int failed = 0;
    std::vector<StoredClip> clips;
    for (int first = 0; first < clipCount; first += burst) {
        clips.clear();
        // The min cuts the last burst short: 2,500 clips go in as 1,000, 1,000 and 500.
        for (int n = first; n < std::min(clipCount, first + burst); ++n)
            clips.push_back(MixedClips::clip(random, n, base));
        QElapsedTimer timer;
        timer.start();
        context()->performAndWait([&] {
            timespec cpuStart{};
            // Read inside the block because this clock counts only the calling thread, and the
            // context's work has to be measured on the thread that runs it.
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpuStart);
            for (const StoredClip& clip : clips)
                failed += !context()->insert(StoredClip::entityName, clip.values());
            // A failed save adds one to the count, however many clips its burst held.
            failed += !context()->save();
            timespec cpuEnd{};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpuEnd);
            // The nanosecond difference may be negative and the seconds make up for it: from 1.9 s
            // to 2.1 s gives 1,000,000,000 - 800,000,000 = 200,000,000 ns.
            insertCpuNs += (cpuEnd.tv_sec - cpuStart.tv_sec) * 1'000'000'000LL + (cpuEnd.tv_nsec - cpuStart.tv_nsec);
        });
        insertNs += timer.nsecsElapsed();
    }
    clips = {};
    // What follows reads a settled history, without the entries the store writes in the background after it.
    (*store)->waitForSearchIndex();
    const double insertsPerSecond = clipCount / (static_cast<double>(insertNs) / 1e9);
    std::printf("inserts: %.0f per second of wall time, %.0f per second of the context thread's CPU time\n",
                insertsPerSecond, clipCount / (static_cast<double>(insertCpuNs) / 1e9));
    // Stops here, since the read figures would describe a smaller history than the one announced.
    if (failed) {
        std::fprintf(stderr, "%d inserts or saves failed\n", failed);
        return 1;
    }

    QTemporaryDir captureFolder;
    const CapturePolicy capture = measureCapturePolicy(captureFolder.path());
    std::printf("capture policy, each clip committed at once: %.0f clips per second, worst capture to commit %.1f ms\n",
                capture.clipsPerSecond, capture.worstCommitMs);

    benchmark::Initialize(&argc, argv);
    MixedClips::TargetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    context().reset();

    QProcess child;
    // The parent's context is already reset, but its store is still open while the child opens the
    // same path.
    child.start(QCoreApplication::applicationFilePath(), {u"--resident"_s, path});
    child.waitForFinished(60'000);
    const QStringList answer = QString::fromLocal8Bit(child.readAllStandardOutput()).split(u' ');
    const double residentMb = answer.size() == 2 ? answer[1].toDouble() / (1024.0 * 1024.0) : -1;

    auto& ms = reporter.milliseconds;
    std::printf("\n%d clips stored; a fresh process loaded %s of them as records\n", clipCount,
                qPrintable(answer.value(0).trimmed()));
    bool met = true;
    // The &= evaluates every call, so each target is reported even after one was missed; && would
    // stop at the first. The last argument is false only here, where a higher figure is better.
    met &= MixedClips::reportTarget("inserts through the context, in bulk", insertsPerSecond, "/s", 20'000, false);
    met &= MixedClips::reportTarget("captured clip inserted to committed", capture.worstCommitMs, "ms", 1000, true);
    met &= MixedClips::reportTarget("newest 100 as records", MixedClips::value(ms, "newestRecords/100"), "ms", 2, true);
    met &= MixedClips::reportTarget("newest 1,000 as records", MixedClips::value(ms, "newestRecords/1000"), "ms", 15,
                                    true);
    met &= MixedClips::reportTarget("count without a predicate", MixedClips::value(ms, "countAll"), "ms", 5, true);
    met &= MixedClips::reportTarget("count with a predicate (outside the trash)",
                                    MixedClips::value(ms, "countOutsideTrash"), "ms", 20, true);
    met &= MixedClips::reportTarget("5-character search, any case, newest 100 matches",
                                    MixedClips::value(ms, "searchFiveCharacters"), "ms", 20, true);
    met &= MixedClips::reportTarget("5-character search, any case, count of all matches",
                                    MixedClips::value(ms, "countFiveCharacterMatches"), "ms", 20, true);
    met &= MixedClips::reportTarget("2-character search, any case, the page strip's count",
                                    MixedClips::value(ms, "countTwoCharacterMatches"), "ms", 10, true);
    met &= MixedClips::reportTarget("resident memory, all stored and 1,000 loaded", residentMb, "MB", 40, true);
    // Missed targets show only in this text; the exit code stays 0.
    std::printf("%s\n", met ? "every target met" : "some targets MISSED");
    return 0;
}
