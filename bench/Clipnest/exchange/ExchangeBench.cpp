// SPDX-License-Identifier: GPL-3.0-or-later
#include "MixedClips.h"

#include "Clipnest/exchange/ClipnestImporter.h"
#include "Clipnest/exchange/ExportService.h"
#include "Clipnest/exchange/ImportService.h"
#include "Clipnest/model/Database.h"
#include "Clipnest/model/FolderLoader.h"
#include "Clipnest/model/StoredCollection.h"
#include "Platform/base/Paths.h"
#include "Platform/store/Context.h"
#include "Platform/store/Store.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <numeric>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest;

namespace
{

// The checks in loadFile and storeImport compare against this count, while the verdict names in
// main() spell out 100,000 and must be changed by hand with it.
constexpr int clipCount = 100'000;
constexpr int collectionCount = 5;

// Both kinds of process fill this in before any use: main() for the benchmarks, memoryChild() for
// a child run, which gets the same root and so finds the same store and export file.
struct Fixture
{
    QString root;
    QString sourceFolder;
    QString exportFile;
};

Fixture& fixture()
{
    static Fixture shared;
    return shared;
}

// Each call opens a database of its own on the folder, which is created if needed; the caller owns
// it, and its store closes with it.
std::unique_ptr<Database> openDatabase(const QString& folder)
{
    QDir().mkpath(folder);
    auto database = std::make_unique<Database>(Database::Options{.directory = folder});
    database->setup(false);
    return database;
}

QSet<Folder> allFolders(Database& database)
{
    const std::vector<Folder> folders = FolderFetcher::fetch(database);
    return {folders.begin(), folders.end()};
}

QSet<ItemType> allKinds()
{
    return {allItemTypes.begin(), allItemTypes.end()};
}

QSet<Importation::Folder> allOf(const std::vector<Importation::Folder>& folders)
{
    return {folders.begin(), folders.end()};
}

/// The history the benchmarks export: mixed clips spread over a few collections, as a heavy user keeps them.
bool fillSource(const QString& folder)
{
    auto database = openDatabase(folder);
    auto context = database->backgroundContext();
    if (!context)
        return false;
    bool ok = true;
    // A fixed seed gives the same random sequence in every run. The clips start 100,000 seconds,
    // about 28 hours, before now.
    QRandomGenerator random(42);
    const qint64 base = QDateTime::currentMSecsSinceEpoch() - clipCount * 1000LL;
    // A failed insert does not stop the loop; it clears `ok`, which no later success sets again.
    // One save at the end covers all collections and clips.
    context->performAndWait([&] {
        std::vector<QUuid> ids;
        for (int i = 0; i < collectionCount; ++i) {
            StoredCollection collection;
            collection.id = QUuid::createUuid();
            collection.name = u"Collection %1"_s.arg(i);
            collection.icon = u"folder"_s;
            collection.color = u"Blue"_s;
            collection.createdAt = QDateTime::fromMSecsSinceEpoch(base + i, Qt::UTC);
            ok &= bool(context->insert(StoredCollection::entityName, collection.values()));
            ids.push_back(*collection.id);
        }
        for (int n = 0; n < clipCount; ++n) {
            StoredClip clip = MixedClips::clip(random, n, base);
            // Clips go round the collections in turn: clip 7 lands in collection 2, and each of
            // the five ends up with 20,000.
            clip.collectionId = ids[static_cast<size_t>(n % collectionCount)];
            ok &= bool(context->insert(StoredClip::entityName, clip.values()));
        }
        ok &= bool(context->save());
    });
    // A history this size has long had the entries the store writes in the background after a bulk write.
    database->container()->waitForSearchIndex();
    return ok;
}

// Opening the store and fetching its folders stay outside the loop and so outside the time. The
// file written here is what loadFile, storeImport and the import child read, so this benchmark
// must stay registered ahead of the other two.
void exportAll(benchmark::State& state)
{
    auto database = openDatabase(fixture().sourceFolder);
    const QSet<Folder> folders = allFolders(*database);
    for (auto _ : state) {
        const auto exported = ExportService(*database).exportItems(allKinds(), folders, fixture().exportFile);
        if (!exported)
            state.SkipWithError(qPrintable(exported.error().message));
    }
}
BENCHMARK(exportAll)->Unit(benchmark::kMillisecond)->Iterations(3);

void loadFile(benchmark::State& state)
{
    for (auto _ : state) {
        // The count check keeps a partial read from passing as a fast one, and DoNotOptimize keeps
        // the compiler from dropping a result nobody uses.
        const auto loaded = ClipnestImporter().load(fixture().exportFile);
        if (!loaded || loaded->items.size() != clipCount)
            state.SkipWithError("the export did not load whole");
        benchmark::DoNotOptimize(loaded);
    }
}
BENCHMARK(loadFile)->Unit(benchmark::kMillisecond)->Iterations(3);

/// How long the store went on writing the imported clips' search entries after each import, in milliseconds.
std::vector<double>& searchFills()
{
    static std::vector<double> fills;
    return fills;
}

// The file is read once, before the loop, so only the import into the store is timed; main() adds
// the time of loadFile to get the whole road.
void storeImport(benchmark::State& state)
{
    const auto loaded = ClipnestImporter().load(fixture().exportFile);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Every round imports into an empty store of its own (import-0, import-1, import-2), so no
        // round meets the clips of an earlier one.
        auto database = openDatabase(fixture().root + u"/import-%1"_s.arg(round++));
        state.ResumeTiming();
        const auto imported =
            ImportService(*database).import(loaded->apps, loaded->folders, loaded->items, allOf(loaded->folders));
        // The search entries follow in the background, and closing the store is no part of an import either:
        // the program keeps it open, and its queue copies the log back meanwhile.
        state.PauseTiming();
        if (!imported || imported->items != clipCount)
            state.SkipWithError("the import did not store every clip");
        // The clock starts once import() has returned, so it shows only the indexing still left at
        // that point.
        QElapsedTimer fill;
        fill.start();
        database->container()->waitForSearchIndex();
        searchFills().push_back(static_cast<double>(fill.nsecsElapsed()) / 1e6);
        // Closed while the timing is paused; left to the end of the round, the close would count
        // as import time.
        database.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(storeImport)->Unit(benchmark::kMillisecond)->Iterations(3);

// VmHWM is the highest resident size the process has reached, given in kB. stol skips the blanks
// after the label and stops before the unit: "VmHWM:  2048 kB" gives 2,097,152 bytes.
long peakBytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6)) * 1024;
    return -1;
}

/// A child run of one road: prints how far its peak resident memory rose above the idle process with the store open.
int memoryChild(const QString& road, const QString& root)
{
    // The peak only ever rises, so each road is measured in a process of its own, free of what the
    // benchmarks before it had used.
    Platform::Paths::setRoot(root);
    fixture() = {root, root + u"/source"_s, root + u"/export.json"_s};
    if (road == "export"_L1) {
        auto database = openDatabase(fixture().sourceFolder);
        const QSet<Folder> folders = allFolders(*database);
        // Taken with the store open and the folders fetched, so their cost is not charged to the
        // export.
        const long idle = MixedClips::residentBytes();
        // Written beside the real export file, which the import child still has to read.
        if (!ExportService(*database).exportItems(allKinds(), folders, root + u"/child-export.json"_s))
            return 1;
        std::printf("%ld\n", peakBytes() - idle);
        return 0;
    }
    auto database = openDatabase(root + u"/child-import"_s);
    // Taken before the file is loaded, so the parsed clips count towards the import's peak as
    // well.
    const long idle = MixedClips::residentBytes();
    const auto loaded = ClipnestImporter().load(fixture().exportFile);
    if (!loaded ||
        !ImportService(*database).import(loaded->apps, loaded->folders, loaded->items, allOf(loaded->folders)))
        return 1;
    database->container()->waitForSearchIndex(); // its memory counts too
    std::printf("%ld\n", peakBytes() - idle);
    return 0;
}

// Runs this same program with `--memory` and reads the single number it prints: 104857600 becomes
// 100 MB. A child that fails prints no number, nor does one still running after five minutes, and
// both give -1.
double childMegabytes(const QString& road)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {u"--memory"_s, road, fixture().root});
    child.waitForFinished(300'000);
    bool ok = false;
    const double bytes = QString::fromLocal8Bit(child.readAllStandardOutput()).trimmed().toDouble(&ok);
    return ok ? bytes / (1024.0 * 1024.0) : -1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // A child run branches off before a folder is made or a store filled; it works in the root its
    // parent passes as the last argument.
    if (argc == 4 && std::string(argv[1]) == "--memory")
        return memoryChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));

    // Lives until main() returns, as the benchmarks and both children work inside it.
    QTemporaryDir folder;
    Platform::Paths::setRoot(folder.path());
    fixture() = {folder.path(), folder.path() + u"/source"_s, folder.path() + u"/export.json"_s};
    if (!fillSource(fixture().sourceFolder)) {
        std::fprintf(stderr, "cannot fill the source store\n");
        return 1;
    }

    benchmark::Initialize(&argc, argv);
    MixedClips::TargetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The children run one after the other, once the benchmarks are done: the import child needs
    // the file exportAll wrote, and neither disturbs the timings.
    const double exportMb = childMegabytes(u"export"_s);
    const double importMb = childMegabytes(u"import"_s);

    auto& ms = reporter.milliseconds;
    // The names carry the iteration count, so they must follow any change to Iterations(3) at the
    // registrations.
    const double load = MixedClips::value(ms, "loadFile/iterations:3");
    const double store = MixedClips::value(ms, "storeImport/iterations:3");
    std::printf("\n%d clips in %d collections; the file is %.1f MB\n", clipCount, collectionCount,
                QFileInfo(fixture().exportFile).size() / (1024.0 * 1024.0));
    bool met = true;
    met &= MixedClips::reportTarget("export of 100,000 clips", MixedClips::value(ms, "exportAll/iterations:3"), "ms",
                                    500, true);
    // Passes the sum only when both halves were measured; one half alone would look like a quick
    // import.
    met &= MixedClips::reportTarget("import of 100,000 clips (read the file, then store)",
                                    load > 0 && store > 0 ? load + store : 0, "ms", 1000, true);
    std::printf("  of which reading the file %.0f ms, storing %.0f ms\n", load, store);
    const std::vector<double>& fills = searchFills();
    // The mean over the rounds, or 0 when storeImport recorded none, which avoids dividing by
    // zero.
    std::printf("  then the search entries in the background: %.0f ms\n",
                fills.empty() ? 0.0
                              : std::accumulate(fills.begin(), fills.end(), 0.0) / static_cast<double>(fills.size()));
    met &= MixedClips::reportTarget("peak resident memory of the export, above idle", exportMb, "MB", 100, true);
    met &= MixedClips::reportTarget("peak resident memory of the import, above idle", importMb, "MB", 100, true);
    std::printf("%s\n", met ? "every target met" : "some targets MISSED");
    return 0;
}
