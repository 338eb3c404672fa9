// SPDX-License-Identifier: GPL-3.0-or-later
// The road of a copy: an idle tick, a tick that sees a copy until the clip is stored and published to a list,
// and the memory that captured clips cost.
#include "Clipnest/capture/ClipboardManager.h"
#include "Clipnest/capture/DetectService.h"
#include "Clipnest/enrichment/BookmarkService.h"
#include "Clipnest/enrichment/ItemMetaService.h"
#include "Clipnest/model/CDClipboardItem.h"
#include "Clipnest/model/Database.h"
#include "Platform/base/DispatchQueue.h"
#include "Platform/base/Paths.h"
#include "Platform/pasteboard/MemoryPasteboard.h"
#include "Platform/store/Context.h"
#include "Platform/store/FetchedResultsController.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <sys/resource.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using namespace Clipnest;
using Platform::PasteboardItem;
using Platform::PasteboardType;

namespace
{

double processCpuMicroseconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto micros = [](const timeval& t) { return double(t.tv_sec) * 1e6 + double(t.tv_usec); };
    return micros(usage.ru_utime) + micros(usage.ru_stime);
}

double residentKilobytes()
{
    long pages = 0;
    long resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / 1024.0;
}

void report(benchmark::State& state, const char* name, double value, double target)
{
    state.counters[name] = value;
    state.counters["target"] = target;
    state.counters["meets_target"] = value < target ? 1 : 0;
}

/// A real engine over the in-memory pasteboard and a store in a temporary folder, with a list that shows the
/// newest 100 clips the way the clip lists do.
class Road
{
public:
    explicit Road(int storedClips)
    {
        QStandardPaths::setTestModeEnabled(true);
        Platform::Paths::setRoot(m_folder.path());
        Database::Options options;
        options.debounceQueue = &m_debounce;
        m_database = std::make_unique<Database>(std::move(options));
        m_database->setup(false);
        m_context = m_database->backgroundContext();
        fill(storedClips);

        Platform::FetchRequest request(CDClipboardItem::entityName);
        request.sortDescriptors = {{u"createdAt"_s, false}};
        request.fetchLimit = 100;
        m_context->performAndWait([&] {
            m_list = Platform::FetchedResultsController::create(m_context, request);
            (void)m_list->performFetch();
            m_list->setChangeHandler([this](const std::vector<Platform::FetchedResultsController::Change>& changes) {
                for (const auto& change : changes) {
                    if (change.type == Platform::FetchedResultsController::ChangeType::insert) {
                        std::lock_guard lock(m_mutex);
                        ++m_published;
                        m_changed.notify_all();
                    }
                }
            });
        });

        m_detect = std::make_unique<DetectService>(
            m_pasteboard, DetectService::Collaborators{[] { return false; }, [] { return QSet<ItemType>(); }});
        ClipboardManager::Collaborators collaborators;
        collaborators.pasteboard = &m_pasteboard;
        collaborators.detectService = m_detect.get();
        collaborators.database = m_database.get();
        collaborators.currentApp = [] {
            return std::optional(ClipboardApp{std::nullopt, u"Editor"_s,
                                              QUrl(u"file:///usr/share/applications/org.example.Editor.desktop"_s),
                                              u"org.example.Editor"_s});
        };
        collaborators.isAppAllowed = [](const ClipboardApp&) { return true; };
        collaborators.isPasteboardAllowed = [](const QList<PasteboardItem>&) { return true; };
        collaborators.isItemAllowed = [](const PasteboardItem&) { return true; };
        // Made after the data folder moved to the temporary one, where their stores then lie.
        m_itemMeta = std::make_unique<ItemMetaService>();
        m_bookmarks = std::make_unique<BookmarkService>();
        collaborators.itemMeta = m_itemMeta.get();
        collaborators.bookmarks = m_bookmarks.get();
        m_manager = std::make_unique<ClipboardManager>(std::move(collaborators));
        m_manager->tick(); // the baseline
        m_manager->waitForQueue();
    }

    ~Road()
    {
        m_manager->waitForQueue();
        m_context->performAndWait([&] { m_list.reset(); });
        m_manager.reset();
        m_database.reset();
        Platform::Paths::setRoot({});
    }

    ClipboardManager& manager() { return *m_manager; }
    Platform::MemoryPasteboard& pasteboard() { return m_pasteboard; }

    /// Ticks and waits until the list has published the new clip; the wall time it took.
    std::chrono::nanoseconds tickUntilPublished()
    {
        std::unique_lock lock(m_mutex);
        const int before = m_published;
        const auto start = std::chrono::steady_clock::now();
        m_manager->tick();
        m_changed.wait(lock, [&] { return m_published > before; });
        return std::chrono::steady_clock::now() - start;
    }

    /// What the debounced save does after a burst.
    void save()
    {
        m_context->performAndWait([&] { (void)m_context->save(); });
    }

private:
    void fill(int count)
    {
        m_context->performAndWait([&] {
            const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-30);
            for (int i = 0; i < count; ++i) {
                CDClipboardItem item;
                item.id = QUuid::createUuid();
                item.createdAt = start.addSecs(i);
                item.itemType = u"Text"_s;
                item.string = u"stored clip %1"_s.arg(i);
                item.appName = u"Editor"_s;
                item.appBundleId = u"org.example.Editor"_s;
                item.appUrl = QUrl(u"file:///usr/share/applications/org.example.Editor.desktop"_s);
                item.device = u"mac"_s;
                item.pbType = u"public.utf8-plain-text"_s;
                (void)m_context->insert(CDClipboardItem::entityName, item.values());
            }
            (void)m_context->save();
        });
    }

    QTemporaryDir m_folder;
    Platform::DispatchQueue m_debounce{u"bench.debounce"_s};
    std::unique_ptr<Database> m_database;
    std::shared_ptr<Platform::Context> m_context;
    std::shared_ptr<Platform::FetchedResultsController> m_list;
    Platform::MemoryPasteboard m_pasteboard;
    std::unique_ptr<DetectService> m_detect;
    std::unique_ptr<ItemMetaService> m_itemMeta;
    std::unique_ptr<BookmarkService> m_bookmarks;
    std::unique_ptr<ClipboardManager> m_manager;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_published = 0;
};

PasteboardItem textItem(const QString& text)
{
    return PasteboardItem::withData({{PasteboardType::string(), text.toUtf8()}});
}

QByteArray fourKPng()
{
    // Smooth areas with busy detail, so the file is about as large as a screenshot's.
    QImage image(3840, 2160, QImage::Format_RGB32);
    quint32 noise = 12345;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            noise = noise * 1664525u + 1013904223u;
            const bool detail = (y / 40) % 3 == 0 && (x / 8) % 2 == 0;
            line[x] = detail ? qRgb(int(noise >> 24), int(noise >> 16) & 0xff, 40)
                             : qRgb(x * 255 / 3840, y * 255 / 2160, 128);
        }
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

void BM_IdleTick(benchmark::State& state)
{
    Road road(100);
    constexpr int ticksPerRound = 200;
    double cpu = 0;
    std::int64_t ticks = 0;
    for (auto _ : state) {
        const double before = processCpuMicroseconds();
        for (int i = 0; i < ticksPerRound; ++i)
            road.manager().tick();
        road.manager().waitForQueue();
        cpu += processCpuMicroseconds() - before;
        ticks += ticksPerRound;
    }
    report(state, "cpu_us_per_tick", cpu / double(ticks), 20.0);
}
BENCHMARK(BM_IdleTick)->Unit(benchmark::kMicrosecond)->Iterations(50);

void BM_TextCopyStoredAndPublished(benchmark::State& state)
{
    Road road(int(state.range(0)));
    int n = 0;
    double worstMs = 0;
    for (auto _ : state) {
        road.pasteboard().setItems({textItem(u"copied text number %1"_s.arg(n++))});
        const auto took = road.tickUntilPublished();
        worstMs = std::max(worstMs, std::chrono::duration<double, std::milli>(took).count());
        state.SetIterationTime(std::chrono::duration<double>(took).count());
    }
    report(state, "worst_ms", worstMs, 20.0);
}
BENCHMARK(BM_TextCopyStoredAndPublished)
    ->Arg(100)
    ->Arg(100'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(100);

void BM_PngCopyStoredAndPublished(benchmark::State& state)
{
    static const QByteArray png = fourKPng();
    Road road(int(state.range(0)));
    double worstMs = 0;
    for (auto _ : state) {
        road.pasteboard().setItems({PasteboardItem::withData({{PasteboardType::png(), png}})});
        const auto took = road.tickUntilPublished();
        worstMs = std::max(worstMs, std::chrono::duration<double, std::milli>(took).count());
        state.SetIterationTime(std::chrono::duration<double>(took).count());
    }
    report(state, "worst_ms", worstMs, 100.0);
}
BENCHMARK(BM_PngCopyStoredAndPublished)
    ->Arg(100)
    ->Arg(100'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

void BM_ResidentMemoryPerThousandTextClips(benchmark::State& state)
{
    Road road(100);
    int n = 0;
    const auto captureThousand = [&] {
        for (int i = 0; i < 1000; ++i) {
            road.pasteboard().setItems({textItem(u"a captured text clip of ordinary length, number %1"_s.arg(n++))});
            road.tickUntilPublished();
            if (i % 100 == 99)
                road.save();
        }
    };
    captureThousand(); // caches and the store's pages settle first
    double growthKb = 0;
    for (auto _ : state) {
        const double before = residentKilobytes();
        captureThousand();
        growthKb = std::max(growthKb, residentKilobytes() - before);
    }
    report(state, "rss_growth_kb_per_1000", growthKb, 1024.0);
}
BENCHMARK(BM_ResidentMemoryPerThousandTextClips)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
