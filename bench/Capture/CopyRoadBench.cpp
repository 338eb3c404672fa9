// SPDX-License-Identifier: GPL-3.0-or-later
// The capture path: an idle tick, a tick that sees a copy until the clip is stored and published to a list,
// and the memory that captured clips cost. With an X11 display, the same road from another program's clipboard:
// the time from a new owner to the stored clip, and the memory and time of very large texts.
#include "BenchTarget.h"

#include "Clipnest/capture/ClipboardManager.h"
#include "Clipnest/capture/DetectService.h"
#include "Clipnest/enrichment/BookmarkService.h"
#include "Clipnest/enrichment/ItemMetaService.h"
#include "Clipnest/model/ClipboardItem.h"
#include "Clipnest/model/Database.h"
#include "Clipnest/model/StoredClip.h"
#include "Platform/base/DispatchQueue.h"
#include "Platform/base/Heap.h"
#include "Platform/base/Paths.h"
#include "Platform/pasteboard/MemoryPasteboard.h"
#include "Platform/pasteboard/X11Pasteboard.h"
#include "Platform/store/Context.h"
#include "Platform/store/FetchedResultsController.h"
#include "Platform/store/Store.h"
#include "support/ClipboardPeer.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <string>
#include <sys/resource.h>
#include <thread>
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

/// The kilobytes a line "`field`: N kB" of the /proc file `path` of this process gives, or -1.
double procKilobytes(const QString& path, const QByteArray& field)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith(QByteArray(field + ':')))
            return line.mid(field.size() + 1).trimmed().split(' ').front().toDouble();
    }
    return -1;
}

/// The anonymous memory of this process, what the system pays for it, in kilobytes: resident pages of the
/// libraries a first capture loads are shared and stay out.
double anonymousKilobytes()
{
    return procKilobytes(u"/proc/self/smaps_rollup"_s, "Anonymous");
}

/// The most resident memory of this process since the last `resetPeakResident`, in kilobytes.
double peakResidentKilobytes()
{
    return procKilobytes(u"/proc/self/status"_s, "VmHWM");
}

void resetPeakResident()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

/// The figure as a counter of the run, and its verdict line: `what` must stay below `target`.
void report(benchmark::State& state, const char* name, double value, double target, const std::string& what,
            const char* unit)
{
    state.counters[name] = value;
    state.counters["target"] = target;
    state.counters["meets_target"] = value < target ? 1 : 0;
    BenchTarget::report(what.c_str(), value, unit, BenchTarget::Bound::below, target);
}

std::string withStored(const char* what, benchmark::State& state)
{
    return std::string(what) + ", " + std::to_string(state.range(0)) + " stored";
}

/// A real engine over the in-memory pasteboard and a store in a temporary folder, with a list that shows the
/// newest 100 clips the way the clip lists do.
class Road
{
public:
    /// Over the in-memory pasteboard, ticked by hand; or over `pasteboard`, which the poll follows on its own.
    explicit Road(int storedClips, Platform::Pasteboard* pasteboard = nullptr)
    {
        QStandardPaths::setTestModeEnabled(true);
        Platform::Paths::setRoot(m_folder.path());
        Database::Options options;
        options.debounceQueue = &m_debounce;
        m_database = std::make_unique<Database>(std::move(options));
        m_database->setup(false);
        m_context = m_database->backgroundContext();
        fill(storedClips);

        Platform::FetchRequest request(StoredClip::entityName);
        request.sortDescriptors = {{u"createdAt"_s, false}};
        request.fetchLimit = 100;
        // As the clip lists read them: a record keeps only the start of a text.
        request.textPrefix = Platform::FetchRequest::TextPrefix{u"string"_s, ClipboardItem::listTextLength + 1};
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

        Platform::Pasteboard& source = pasteboard ? *pasteboard : m_pasteboard;
        m_detect = std::make_unique<DetectService>(
            source, DetectService::Collaborators{[] { return false; }, [] { return QSet<ItemType>(); }});
        ClipboardManager::Collaborators collaborators;
        collaborators.pasteboard = &source;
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
        m_manager = ClipboardManager::create(std::move(collaborators)).value();
        m_manager->tick(); // the baseline
        m_manager->waitForQueue();
        if (pasteboard)
            m_manager->start();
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

    /// Runs the main thread's events, where the poll's timers and change ticks come, until the list has published
    /// `count` clips since the road was made; false after ten seconds.
    bool waitUntilPublished(int count)
    {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        std::unique_lock lock(m_mutex);
        while (m_published < count) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            lock.unlock();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            lock.lock();
            m_changed.wait_for(lock, 1ms, [&] { return m_published >= count; });
        }
        return true;
    }
    int published()
    {
        std::lock_guard lock(m_mutex);
        return m_published;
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
                StoredClip item;
                item.id = QUuid::createUuid();
                item.createdAt = start.addSecs(i);
                item.itemType = u"Text"_s;
                item.string = u"stored clip %1"_s.arg(i);
                item.appName = u"Editor"_s;
                item.appBundleId = u"org.example.Editor"_s;
                item.appUrl = QUrl(u"file:///usr/share/applications/org.example.Editor.desktop"_s);
                item.device = u"mac"_s;
                item.pbType = u"public.utf8-plain-text"_s;
                (void)m_context->insert(StoredClip::entityName, item.values());
            }
            (void)m_context->save();
        });
        // A history this size has long had the entries the store writes in the background after a bulk write.
        m_database->container()->waitForSearchIndex();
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
    report(state, "cpu_us_per_tick", cpu / double(ticks), 20.0, "CPU of an idle poll tick", "us");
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
    report(state, "worst_ms", worstMs, 20.0, withStored("text copy to stored and published, worst", state), "ms");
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
    report(state, "worst_ms", worstMs, 100.0, withStored("4K PNG copy to stored and published, worst", state), "ms");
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
    report(state, "rss_growth_kb_per_1000", growthKb, 1024.0, "RSS growth per 1,000 captured text clips", "KB");
}
BENCHMARK(BM_ResidentMemoryPerThousandTextClips)->Unit(benchmark::kMillisecond)->Iterations(3);

/// The clipboard of the X11 display, or none (and the benchmark skipped) without one.
std::unique_ptr<Platform::X11Pasteboard> x11Pasteboard(benchmark::State& state)
{
    std::unique_ptr<Platform::X11Pasteboard> pasteboard =
        qEnvironmentVariableIsEmpty("DISPLAY") ? nullptr : Platform::X11Pasteboard::open();
    if (!pasteboard)
        state.SkipWithError("needs an X11 display (make bench runs in one)");
    return pasteboard;
}

/// Another program takes the clipboard with a new text, and the time runs from the moment it owns the
/// selection until the clip is stored and published; the pasteboard's change signal ticks the poll.
void BM_X11CaptureLatency(benchmark::State& state)
{
    const std::unique_ptr<Platform::X11Pasteboard> pasteboard = x11Pasteboard(state);
    if (!pasteboard)
        return;
    Road road(100, pasteboard.get());
    ClipboardPeer peer;
    int n = 0;
    double worstMs = 0;
    double totalMs = 0;
    for (auto _ : state) {
        const int before = road.published();
        const QString text = u"copied from another program, number %1"_s.arg(n++);
        if (!peer.own({u"-t"_s, u"UTF8_STRING"_s, text})) {
            state.SkipWithError("the test owner did not start");
            return;
        }
        const auto start = std::chrono::steady_clock::now();
        if (!road.waitUntilPublished(before + 1)) {
            state.SkipWithError("a copy was not stored");
            return;
        }
        const auto took = std::chrono::steady_clock::now() - start;
        const double ms = std::chrono::duration<double, std::milli>(took).count();
        worstMs = std::max(worstMs, ms);
        totalMs += ms;
        state.SetIterationTime(std::chrono::duration<double>(took).count());
    }
    state.counters["mean_ms"] = totalMs / double(std::max<std::int64_t>(1, state.iterations()));
    report(state, "worst_ms", worstMs, 100.0, "X11 copy in another program to stored and published, worst", "ms");
}
BENCHMARK(BM_X11CaptureLatency)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

/// A text of `range(0)` MiB copied in another program, handed over incrementally as large selections are: the
/// time until it is stored, the most memory the capture took at once (in copies of the text), and what stays
/// taken once the heap was trimmed after it.
void BM_X11LargeTextCopy(benchmark::State& state)
{
    const std::unique_ptr<Platform::X11Pasteboard> pasteboard = x11Pasteboard(state);
    if (!pasteboard)
        return;
    const qint64 size = state.range(0) * 1024 * 1024;
    // Above the default limit of one copy, which would skip it: the memory of a capture this large is the point.
    pasteboard->setItemSizeLimit(2 * size);
    QTemporaryDir folder;
    const QString path = folder.filePath(u"text"_s);
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            state.SkipWithError("no temporary file");
            return;
        }
        const QByteArray line(
            "a line of a very long text, such as a log file copied whole from an editor, Gr\xc3\xbc\xc3\x9f\n");
        for (qint64 written = 0; written < size; written += line.size())
            file.write(line.left(int(std::min<qint64>(line.size(), size - written))));
    }
    Road road(100, pasteboard.get());
    ClipboardPeer peer;
    double peakCopies = 0;
    double retainedMb = 0;
    int n = 0;
    for (auto _ : state) {
        // Each round a text of its own, so the repeat test does not drop it.
        QFile file(path);
        if (file.open(QIODevice::ReadWrite)) {
            file.write(QByteArray::number(n++).rightJustified(8, '0'));
            file.close();
        }
        const int before = road.published();
        road.manager().waitForQueue();
        const double baseKb = residentKilobytes();
        const double baseAnonymousKb = anonymousKilobytes();
        resetPeakResident();
        if (!peer.own({u"-t"_s, u"UTF8_STRING"_s, u"@"_s + path, u"--drip"_s, u"0"_s, u"--chunk"_s, u"262144"_s})) {
            state.SkipWithError("the test owner did not start");
            return;
        }
        const auto start = std::chrono::steady_clock::now();
        if (!road.waitUntilPublished(before + 1)) {
            state.SkipWithError("the copy was not stored");
            return;
        }
        road.save();
        road.manager().waitForQueue();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        peakCopies = std::max(peakCopies, (peakResidentKilobytes() - baseKb) * 1024.0 / double(size));
        peer.end();
        // The poll trims the heap a few seconds after a run of copies.
        std::this_thread::sleep_for(4s);
        retainedMb = std::max(retainedMb, (anonymousKilobytes() - baseAnonymousKb) / 1024.0);
    }
    state.counters["retained_mb"] = retainedMb;
    const std::string copy = "X11 copy of " + std::to_string(state.range(0)) + " MiB";
    report(state, "peak_copies", peakCopies, 3.0, "peak memory of an " + copy + ", in copies of the text", "");
    // One copy stays by design, for the take-over when the owner quits; the trim comes within the wait.
    const double sizeMb = double(size) / (1024.0 * 1024.0);
    state.counters["kept_copies"] = retainedMb / sizeMb;
    BenchTarget::report((copy + ", anonymous memory kept 4 s after, above one copy").c_str(), retainedMb - sizeMb, "MB",
                        BenchTarget::Bound::atMost, 2.0);
}
BENCHMARK(BM_X11LargeTextCopy)->Arg(5)->Arg(30)->Arg(50)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // As the program starts: large blocks go back to the system when freed.
    Platform::Heap::returnLargeBlocksWhenFreed();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
