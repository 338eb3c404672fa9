// SPDX-License-Identifier: GPL-3.0-or-later
// `clipnest get --limit 10` against the running program over a store of 100,000 clips, process start included.
#include "MixedClips.h"

#include "Clipnest/model/Database.h"
#include "Platform/store/Context.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest;

namespace
{

// Measures the wall time of one `clipnest get --limit 10` process against a live program. main
// fills a store in a temporary folder, starts a private session bus, then launches the program on
// both through the one shared environment that runGet also gives to each command. Polling with
// runGet holds the benchmark back until the program answers. The order matters: the store must be
// written before the program starts, and the bus address must be known before the environment is
// filled.
constexpr int clipCount = 100'000;
constexpr double getTargetMs = 30;

QProcessEnvironment& environment()
{
    static QProcessEnvironment shared;
    return shared;
}

/// One run of the command line; false when it did not answer in order.
bool runGet(const QStringList& arguments)
{
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(QStringLiteral(CLIPNEST_BINARY), QStringList{u"get"_s} + arguments);
    // Empty output counts as failure even with exit code 0, so a run that returned no clips is
    // never timed as a fast success.
    return process.waitForFinished(10000) && process.exitCode() == 0 && !process.readAllStandardOutput().isEmpty();
}

void getTenClips(benchmark::State& state)
{
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        if (!runGet({u"--limit"_s, u"10"_s})) {
            state.SkipWithError("clipnest get failed");
            return;
        }
        // Manual time is given in seconds, so 30 ms is passed as 0.03.
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
    }
}

void fillStore(const QString& directory)
{
    QDir().mkpath(directory);
    Database database({.directory = directory});
    database.setup(false);
    const auto context = database.backgroundContext();
    QRandomGenerator random(42);
    // The base lies 100,000 seconds back, about 27.8 hours before now.
    const qint64 base = QDateTime::currentMSecsSinceEpoch() - clipCount * 1000LL;
    context->performAndWait([&] {
        for (int n = 0; n < clipCount; ++n) {
            (void)context->insert(StoredClip::entityName, MixedClips::clip(random, n, base).values());
            // Saves after n = 999, 1999 and so on, keeping each batch of pending inserts to 1000
            // clips.
            if (n % 1000 == 999)
                (void)context->save();
        }
        (void)context->save();
    });
}

} // namespace

// These settings become part of the result's name, which main looks up as
// "getTenClips/iterations:50/manual_time"; change both together.
BENCHMARK(getTenClips)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(50);

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    // Declared before the processes, so it is destroyed after them and the folder outlives its
    // users.
    QTemporaryDir root;
    fillStore(root.path() + u"/data/com.quietmill42.Clipnest"_s);

    // A bus of its own, so neither the program nor the command line meets one the user runs.
    QProcess bus;
    // Without forking, the daemon stays this process's child and can be terminated below; its
    // address arrives on standard output.
    bus.start(u"dbus-daemon"_s, {u"--session"_s, u"--nofork"_s, u"--print-address=1"_s});
    if (!bus.waitForStarted() || !bus.waitForReadyRead(10000)) {
        std::fprintf(stderr, "no session bus could be started\n");
        return 1;
    }
    const QString address = QString::fromUtf8(bus.readLine().trimmed());
    // A reference, so the changes below reach every later runGet.
    QProcessEnvironment& env = environment();
    env = QProcessEnvironment::systemEnvironment();
    env.insert(u"XDG_DATA_HOME"_s, root.path() + u"/data"_s);
    env.insert(u"XDG_CONFIG_HOME"_s, root.path() + u"/config"_s);
    env.insert(u"XDG_CACHE_HOME"_s, root.path() + u"/cache"_s);
    env.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, address);
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    env.remove(u"DISPLAY"_s);

    QProcess program;
    program.setProcessEnvironment(env);
    program.setStandardOutputFile(QProcess::nullDevice());
    program.setStandardErrorFile(QProcess::nullDevice());
    program.start(QStringLiteral(CLIPNEST_BINARY), {});
    bool ready = program.waitForStarted();
    const QDBusConnection connection = QDBusConnection::connectToBus(address, u"bench"_s);
    // Up to 200 pauses of 50 ms, about 10 s plus the time of the trial commands, which run only
    // once the name is registered.
    for (int attempt = 0; ready && attempt < 200; ++attempt) {
        if (connection.interface()->isServiceRegistered(u"com.quietmill42.Clipnest"_s) && runGet({}))
            break;
        QThread::msleep(50);
    }

    MixedClips::TargetReporter reporter;
    if (ready) {
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks(&reporter);
        benchmark::Shutdown();
    }
    const bool met = MixedClips::reportTarget("clipnest get --limit 10, 100,000 clips, process start included",
                                              MixedClips::value(reporter.milliseconds, "getTenClips/iterations:50/"
                                                                                       "manual_time"),
                                              "ms", getTargetMs, true);
    program.terminate();
    program.waitForFinished(10000);
    bus.terminate();
    bus.waitForFinished(5000);
    return met ? 0 : 1;
}
