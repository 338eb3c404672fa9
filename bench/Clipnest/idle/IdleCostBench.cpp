// SPDX-License-Identifier: GPL-3.0-or-later
// The running program on the X11 display while nobody copies: what it has loaded, the memory it holds beside a
// bare tray program measured in the same run, the CPU one idle poll tick costs, and the memory it gives back
// after a run of captures. Each target is printed with its verdict.
#include "../ProcessMemory.h"
#include "BenchTarget.h"

#include "support/ClipboardPeer.h"
#include "support/FirstRun.h"
#include "support/RunningProgram.h"
#include "support/XUser.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace
{

constexpr double anonymousAboveFloorTargetMb = 1;
constexpr double idleTickTargetUs = 20;
constexpr double givenBackTargetMb = 4;
constexpr double closedWindowTargetMb = 2;
constexpr auto pollInterval = 500ms;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

/// A program started with data, settings and caches in a folder of its own, on the X11 display, as one that
/// ran before.
class Running
{
public:
    /// With `storeMade`, a launch as every later one: the program first runs once on the same folders, making
    /// its store, and quits.
    explicit Running(const QString& program, bool storeMade = false)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"XDG_DATA_HOME"_s, m_root.path() + u"/data"_s);
        environment.insert(u"XDG_CONFIG_HOME"_s, m_root.path() + u"/config"_s);
        environment.insert(u"XDG_CACHE_HOME"_s, m_root.path() + u"/cache"_s);
        environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        // A program that ran before: its first run opens the tour, a window the idle program does not have.
        FirstRun::markLaunchedBefore(m_root.path() + u"/config"_s);
        m_process.setProcessEnvironment(environment);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.setStandardErrorFile(QProcess::nullDevice());
        if (storeMade) {
            m_process.start(program, {});
            m_process.waitForStarted(10000);
            std::this_thread::sleep_for(std::chrono::seconds(5));
            m_process.terminate();
            m_process.waitForFinished(10000);
        }
        m_process.start(program, {});
        m_process.waitForStarted(10000);
    }
    ~Running()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }

    bool isRunning() const { return m_process.state() == QProcess::Running; }
    QString root() const { return m_root.path(); }

    double memoryMegabytes() const { return processMemoryMegabytes(m_process.processId(), "Rss"); }
    qint64 processId() const { return m_process.processId(); }
    ProcessMemory memory() const { return ProcessMemory::of(m_process.processId()); }

    /// The CPU time of each thread so far, in microseconds, from the scheduler's own count, by thread id.
    QHash<QString, double> cpuMicroseconds() const
    {
        QHash<QString, double> threads;
        QDirIterator tasks(u"/proc/%1/task"_s.arg(m_process.processId()), QDir::Dirs | QDir::NoDotAndDotDot);
        while (tasks.hasNext()) {
            const QString task = tasks.next();
            QFile schedstat(task + u"/schedstat"_s);
            if (schedstat.open(QIODevice::ReadOnly))
                threads.insert(task, schedstat.readAll().split(' ').front().toDouble() / 1000.0);
        }
        return threads;
    }

    /// What the threads spent between two readings. One that ended meanwhile counts for nothing rather than
    /// for minus its whole life: a thread ends when it has had nothing to do.
    static double spent(const QHash<QString, double>& before, const QHash<QString, double>& after)
    {
        double total = 0;
        for (auto thread = after.cbegin(); thread != after.cend(); ++thread)
            total += thread.value() - before.value(thread.key(), 0);
        return total;
    }

    /// Whether a mapped file's path contains one of `names`.
    bool maps(const QList<QByteArray>& names) const
    {
        QFile maps(u"/proc/%1/maps"_s.arg(m_process.processId()));
        if (!maps.open(QIODevice::ReadOnly))
            return false;
        const QByteArray all = maps.readAll();
        for (const QByteArray& name : names) {
            if (all.contains(name))
                return true;
        }
        return false;
    }

    /// The clips the program stored, read from its store file by the sqlite3 tool; -1 when unreadable.
    int storedClips() const
    {
        QDirIterator files(m_root.path(), {u"*.sqlite"_s}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString file = files.next();
            QProcess sqlite;
            sqlite.start(u"sqlite3"_s, {u"-readonly"_s, file, u"select count(*) from CDClipboardItem"_s});
            if (sqlite.waitForFinished(10000) && sqlite.exitCode() == 0)
                return sqlite.readAllStandardOutput().trimmed().toInt();
        }
        return -1;
    }

private:
    QTemporaryDir m_root;
    QProcess m_process;
};

bool hasDisplay(benchmark::State& state)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        state.SkipWithError("needs an X11 display (make bench runs in one)");
        return false;
    }
    return true;
}

/// Idle: the engine modules it has loaded, its memory beside the floor's, and the CPU of an idle poll tick.
void BM_IdleProgram(benchmark::State& state)
{
    if (!hasDisplay(state))
        return;
    for (auto _ : state) {
        Running floor(QStringLiteral(CLIPNEST_BENCH_FLOOR));
        Running program(QStringLiteral(CLIPNEST_BINARY), state.range(0) == 1);
        // Long enough for both to dock their icons and for the launch's late work to be done.
        std::this_thread::sleep_for(std::chrono::seconds(5));
        if (!floor.isRunning() || !program.isRunning()) {
            state.SkipWithError("a program did not keep running");
            return;
        }
        const bool soundLoaded = program.maps({"clipnest-sound", "libQt6Multimedia", "libpulse"});

        // A single wake of either program costs about 100 us, and what the machine's other work does to it
        // varies by tens of microseconds from one second to the next: the figure is the median of several
        // windows, each read from both programs at the same moment. Memory is read at each window's end too.
        constexpr auto window = 4s;
        constexpr int windows = 15;
        const double ticks = double(window / pollInterval);
        std::vector<double> programTicks;
        std::vector<double> floorTicks;
        std::vector<double> differences;
        std::vector<ProcessMemory> programMemory;
        std::vector<ProcessMemory> floorMemory;
        for (int i = 0; i < windows; ++i) {
            const auto programBefore = program.cpuMicroseconds();
            const auto floorBefore = floor.cpuMicroseconds();
            std::this_thread::sleep_for(window);
            programTicks.push_back(Running::spent(programBefore, program.cpuMicroseconds()) / ticks);
            floorTicks.push_back(Running::spent(floorBefore, floor.cpuMicroseconds()) / ticks);
            differences.push_back(programTicks.back() - floorTicks.back());
            programMemory.push_back(program.memory());
            floorMemory.push_back(floor.memory());
        }
        const auto medianOf = [](const std::vector<ProcessMemory>& readings, double ProcessMemory::*figure) {
            std::vector<double> values;
            for (const ProcessMemory& reading : readings)
                values.push_back(reading.*figure);
            return median(values);
        };
        const auto medians = [&](const std::vector<ProcessMemory>& readings) {
            return ProcessMemory{medianOf(readings, &ProcessMemory::vmRss), medianOf(readings, &ProcessMemory::pss),
                                 medianOf(readings, &ProcessMemory::privateMemory),
                                 medianOf(readings, &ProcessMemory::anonymous)};
        };
        const ProcessMemory memory = medians(programMemory);
        const ProcessMemory floorMemoryMedian = medians(floorMemory);
        const double perTick = median(programTicks);
        const double floorPerTick = median(floorTicks);
        const double aboveFloor = median(differences);

        const std::string launch = state.range(0) == 1 ? "later launch" : "first launch";
        state.counters["sound_engine_loaded"] = soundLoaded ? 1 : 0;
        state.counters["rss_mb"] = memory.vmRss;
        state.counters["floor_rss_mb"] = floorMemoryMedian.vmRss;
        state.counters["anonymous_mb"] = memory.anonymous;
        state.counters["floor_anonymous_mb"] = floorMemoryMedian.anonymous;
        state.counters["idle_tick_cpu_us"] = perTick;
        state.counters["floor_tick_cpu_us"] = floorPerTick;
        state.counters["tick_above_floor_us"] = aboveFloor;
        BenchTarget::report(("sound engine loaded while idle, " + launch + " (0 = no)").c_str(), soundLoaded ? 1 : 0,
                            "", BenchTarget::Bound::exactly, 0);
        std::printf("%s, idle memory in MB, median of %d readings:\n",
                    state.range(0) == 1 ? "A later launch, on the store an earlier one made"
                                        : "The first launch, which makes the store",
                    windows);
        std::printf("  %-20s %8s %8s %8s %10s\n", "", "VmRSS", "Pss", "Private", "Anonymous");
        for (const auto& [name, figures] :
             {std::pair{"Clipnest", memory}, std::pair{"bare tray program", floorMemoryMedian}})
            std::printf("  %-20s %8.2f %8.2f %8.2f %10.2f\n", name, figures.vmRss, figures.pss, figures.privateMemory,
                        figures.anonymous);
        const bool measured = memory.anonymous >= 0 && floorMemoryMedian.anonymous >= 0;
        BenchTarget::report(("idle anonymous memory above the bare tray program, " + launch).c_str(),
                            measured ? std::optional(memory.anonymous - floorMemoryMedian.anonymous) : std::nullopt,
                            "MB", BenchTarget::Bound::atMost, anonymousAboveFloorTargetMb);
        // The floor's own timer, tray and event loop cost the same in both: what the tick adds is the difference.
        std::printf("CPU per 500 ms, all threads, median of %d windows of %lld s: %.2f us, the bare tray program's "
                    "%.2f us; differences from %.2f to %.2f us\n",
                    windows, static_cast<long long>(window.count()), perTick, floorPerTick,
                    *std::min_element(differences.begin(), differences.end()),
                    *std::max_element(differences.begin(), differences.end()));
        BenchTarget::report(("CPU of an idle tick above the bare tray program, " + launch).c_str(), aboveFloor, "us",
                            BenchTarget::Bound::below, idleTickTargetUs);
    }
}
// The first launch makes the store; every later one opens it.
BENCHMARK(BM_IdleProgram)->Arg(0)->Arg(1)->ArgNames({"later"})->Unit(benchmark::kSecond)->Iterations(1);

QByteArray noisePng(int seed)
{
    QImage image(256, 256, QImage::Format_RGB32);
    quint32 noise = 2166136261u ^ quint32(seed);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            noise = noise * 1664525u + 1013904223u;
            line[x] = qRgb(int(noise >> 24), x, y);
        }
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

/// A picture like a photo's: 640 x 480, smooth areas under fine grain, about half a megabyte as PNG.
QByteArray photoPng(int seed)
{
    QImage image(640, 480, QImage::Format_RGB32);
    quint32 noise = 2166136261u ^ quint32(seed);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            noise = noise * 1664525u + 1013904223u;
            const int grain = int(noise >> 27) - 16;
            line[x] = qRgb(std::clamp(x * 255 / 640 + grain, 0, 255), std::clamp(y * 255 / 480 + grain, 0, 255),
                           std::clamp((x + y + seed) % 256 + grain, 0, 255));
        }
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

/// After a run of copies in another program, what the program still holds once it has had time to trim:
/// texts, small generated pictures, or photo-like pictures copied about 30 ms apart.
void BM_MemoryGivenBack(benchmark::State& state)
{
    if (!hasDisplay(state))
        return;
    const bool photos = state.range(0) == 2;
    const bool pictures = state.range(0) >= 1;
    const int copies = pictures ? 200 : 50;
    for (auto _ : state) {
        Running program(QStringLiteral(CLIPNEST_BINARY));
        std::this_thread::sleep_for(std::chrono::seconds(5));
        if (!program.isRunning()) {
            state.SkipWithError("the program did not keep running");
            return;
        }
        const double idle = program.memoryMegabytes();
        const double idleAnonymous = processMemoryMegabytes(program.processId(), "Anonymous");
        QTemporaryDir folder;
        const QString path = folder.filePath(u"copy"_s);
        ClipboardPeer peer;
        const auto copy = [&](int i) {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                return false;
            if (photos)
                file.write(photoPng(i));
            else if (pictures)
                file.write(noisePng(i));
            else
                file.write(QByteArray(64 * 1024, char('a' + i % 26)) + QByteArray::number(i));
            file.close();
            if (!peer.own({u"-t"_s, pictures ? u"image/png"_s : u"UTF8_STRING"_s, u"@"_s + path}))
                return false;
            QThread::msleep(photos ? 30 : pictures ? 250 : 150);
            return true;
        };
        // The first copy loads what every later one uses (the copy sound's engine, the picture codecs) once
        // for the program's life: the memory the captures keep is counted from after it.
        if (!copy(copies)) {
            state.SkipWithError("the test owner did not start");
            return;
        }
        std::this_thread::sleep_for(std::chrono::seconds(5));
        const double before = program.memoryMegabytes();
        const double beforeAnonymous = processMemoryMegabytes(program.processId(), "Anonymous");
        for (int i = 0; i < copies; ++i) {
            if (!copy(i)) {
                state.SkipWithError("the test owner did not start");
                return;
            }
        }
        peer.end();
        // The program trims a few seconds after the last capture; the store saves soon after it.
        std::this_thread::sleep_for(std::chrono::seconds(8));
        const double after = program.memoryMegabytes();
        const double afterAnonymous = processMemoryMegabytes(program.processId(), "Anonymous");
        state.counters["stored"] = program.storedClips();
        state.counters["rss_idle_mb"] = idle;
        state.counters["first_copy_load_mb"] = before - idle;
        state.counters["rss_before_mb"] = before;
        state.counters["rss_kept_mb"] = after - before;
        std::printf("the first copy's one-time load: %.2f MB\n", before - idle);
        BenchTarget::report(pictures ? "RSS kept after 200 PNG copies" : "RSS kept after 50 text copies of 64 KiB",
                            after - before, "MB", BenchTarget::Bound::below, givenBackTargetMb);
        std::printf("(%d of %d copies stored)\n", program.storedClips(), copies + 1);
        if (photos) {
            std::printf("photo-like copies of %lld KB: anonymous %.2f MB idle, %.2f MB after the first copy, %.2f MB "
                        "after all; VmRSS %.2f MB after all\n",
                        static_cast<long long>(photoPng(0).size() / 1024), idleAnonymous, beforeAnonymous,
                        afterAnonymous, after);
            std::printf("TARGET %s anonymous memory kept after 200 photo-like PNG copies: %.2f MB (target <= 4 MB)\n",
                        afterAnonymous - beforeAnonymous <= 4 ? "met" : "MISSED", afterAnonymous - beforeAnonymous);
        }
    }
}
BENCHMARK(BM_MemoryGivenBack)->Arg(0)->Arg(1)->Arg(2)->ArgNames({"pictures"})->Unit(benchmark::kSecond)->Iterations(1);

/// The median of `count` readings of the anonymous memory of `pid`, a second apart.
double settledAnonymousMb(qint64 pid, int count = 5)
{
    std::vector<double> readings;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            std::this_thread::sleep_for(1s);
        readings.push_back(processMemoryMegabytes(pid, "Anonymous"));
    }
    return median(readings);
}

/// Waits up to five seconds for `done`.
template <typename Done> bool waitFor(Done done)
{
    for (int waited = 0; waited < 5000; waited += 50) {
        if (done())
            return true;
        std::this_thread::sleep_for(50ms);
    }
    return done();
}

/// The running program's windows opened as the user opens them and closed again: the side window with its
/// shortcut and hidden with Escape three times, the main window with its shortcut and closed with Ctrl+W. The
/// anonymous memory a minute after closing, beside the idle figure read before the window first opened.
void BM_WindowsGivenBack(benchmark::State& state)
{
    if (!hasDisplay(state))
        return;
    const bool side = state.range(0) == 0;
    for (auto _ : state) {
        QTemporaryDir root;
        RunningProgram program(root.path());
        program.setShortcut(u"toggleSideWindow"_s, u"Ctrl+Alt+V"_s);
        program.setShortcut(u"showMainWindow"_s, u"Ctrl+Alt+M"_s);
        if (!program.start()) {
            state.SkipWithError("the program did not start");
            return;
        }
        // A short history, so the windows list clips: copies a poll tick and more apart.
        ClipboardPeer peer;
        for (int i = 0; i < 20; ++i) {
            if (!peer.offer({}, QByteArray("a clip of a short history, number ") + QByteArray::number(i))) {
                state.SkipWithError("the test owner did not start");
                return;
            }
            std::this_thread::sleep_for(700ms);
        }
        peer.end();
        // The program trims a few seconds after the last capture.
        std::this_thread::sleep_for(8s);
        const qint64 pid = program.process().processId();
        const double idle = settledAnonymousMb(pid);
        const int openings = side ? 3 : 1;
        for (int i = 0; i < openings; ++i) {
            const QStringList before = XUser::visibleWindows();
            XUser::xdotool({u"key"_s, side ? u"ctrl+alt+v"_s : u"ctrl+alt+m"_s});
            QString window;
            const bool opened = waitFor([&] {
                if (side) {
                    window = XUser::shownSideWindow();
                } else {
                    for (const QString& each : XUser::visibleWindows()) {
                        if (!before.contains(each))
                            window = each;
                    }
                }
                return !window.isEmpty();
            });
            if (!opened) {
                state.SkipWithError("the window did not open");
                return;
            }
            // Its clips drawn and the search field's cursor blinking, as a user looks at it.
            std::this_thread::sleep_for(2s);
            XUser::xdotool({u"key"_s, side ? u"Escape"_s : u"ctrl+w"_s});
            if (!waitFor([&] { return !XUser::visibleWindows().contains(window); })) {
                state.SkipWithError("the window did not close");
                return;
            }
            std::this_thread::sleep_for(1s);
        }
        std::this_thread::sleep_for(60s);
        const double closed = settledAnonymousMb(pid);
        const char* name = side ? "side window" : "main window";
        std::printf("%s: anonymous memory %.2f MB idle before it opened, %.2f MB a minute after it closed\n", name,
                    idle, closed);
        state.counters["idle_anonymous_mb"] = idle;
        state.counters["closed_anonymous_mb"] = closed;
        BenchTarget::report(side ? "side window shown and hidden three times, kept a minute after, running program"
                                 : "main window opened and closed, kept a minute after, running program",
                            closed - idle, "MB", BenchTarget::Bound::atMost, closedWindowTargetMb);
    }
}
BENCHMARK(BM_WindowsGivenBack)->Arg(0)->Arg(1)->ArgNames({"main"})->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
