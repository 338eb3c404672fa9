// SPDX-License-Identifier: GPL-3.0-or-later
// The real program started as a user's session starts it: from the exec until its icon is embedded in a real
// system tray on an X11 display of the benchmark's own, and until its name is on the session bus. Each launch
// gets a fresh copy of the data and settings an earlier run left, with a store of a realistic size. A bare Qt tray
// program is started beside it, launch for launch, as the floor any Qt tray program pays on the same machine at the
// same moment. Run it inside a session bus.
#include "../model/MixedClips.h"
#include "BenchTarget.h"

#include "Clipnest/model/Database.h"
#include "Platform/base/Paths.h"
#include "support/FirstRun.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

using namespace Qt::Literals::StringLiterals;

namespace
{

constexpr double dockedTargetMs = 40;
constexpr int launches = 21;
constexpr int storedClips = 10'000;
constexpr int launchTimeoutMs = 10'000;
const QString clipnestBusName = u"com.quietmill42.Clipnest"_s;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

/// Spins the event loop until `done` holds or `timeoutMs` passed; whether it held.
template <typename Done> bool runUntil(Done done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 1);
    }
    return true;
}

/// An Xvfb display of the benchmark's own with a tray host on it, ended with the benchmark.
class TrayDisplay
{
public:
    TrayDisplay()
    {
        int pipe[2];
        if (::pipe2(pipe, O_CLOEXEC) != 0)
            return;
        m_server.setProgram(u"Xvfb"_s);
        m_server.setArguments({u"-displayfd"_s, QString::number(pipe[1]), u"-screen"_s, u"0"_s, u"1280x800x24"_s,
                               u"-nolisten"_s, u"tcp"_s});
        m_server.setStandardOutputFile(QProcess::nullDevice());
        m_server.setStandardErrorFile(QProcess::nullDevice());
        // The display number comes back through the descriptor, which the child must keep across exec.
        m_server.setChildProcessModifier([fd = pipe[1]] { ::fcntl(fd, F_SETFD, 0); });
        m_server.start();
        ::close(pipe[1]);
        QByteArray number;
        char c = 0;
        while (::read(pipe[0], &c, 1) == 1 && c != '\n')
            number.append(c);
        ::close(pipe[0]);
        if (number.isEmpty())
            return;
        m_display = u":"_s + QString::fromLatin1(number);
        m_connection = xcb_connect(m_display.toLatin1().constData(), nullptr);
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        // The tray reparents an icon's window out of the root into its own; that is the embed.
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        m_pidAtom = atom("_NET_WM_PID");
        const xcb_atom_t trayAtom = atom("_NET_SYSTEM_TRAY_S0");

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"DISPLAY"_s, m_display);
        m_tray.setProcessEnvironment(environment);
        m_tray.setStandardOutputFile(QProcess::nullDevice());
        m_tray.setStandardErrorFile(QProcess::nullDevice());
        m_tray.start(u"trayer"_s, {u"--edge"_s, u"top"_s, u"--align"_s, u"right"_s, u"--widthtype"_s, u"request"_s,
                                   u"--height"_s, u"24"_s});
        const bool trayUp = runUntil(
            [&] {
                auto* reply = xcb_get_selection_owner_reply(m_connection,
                                                            xcb_get_selection_owner(m_connection, trayAtom), nullptr);
                const bool owned = reply && reply->owner != XCB_NONE;
                std::free(reply);
                return owned;
            },
            launchTimeoutMs);
        drain();
        m_ready = trayUp;
    }

    ~TrayDisplay()
    {
        if (m_connection)
            xcb_disconnect(m_connection);
        for (QProcess* process : {&m_tray, &m_server}) {
            process->terminate();
            if (!process->waitForFinished(5000))
                process->kill();
        }
    }

    bool isReady() const { return m_ready; }
    QString display() const { return m_display; }
    int fd() const { return xcb_get_file_descriptor(m_connection); }

    /// Whether a window of process `pid` was reparented into the tray among the events read now.
    bool embedded(qint64 pid)
    {
        bool seen = false;
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            if ((event->response_type & 0x7f) == XCB_REPARENT_NOTIFY) {
                const auto* reparent = reinterpret_cast<xcb_reparent_notify_event_t*>(event);
                if (reparent->parent != m_root && windowPid(reparent->window) == pid)
                    seen = true;
            }
            std::free(event);
        }
        return seen;
    }

    void drain() { (void)embedded(-1); }

private:
    xcb_atom_t atom(const char* name)
    {
        auto* reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
        std::free(reply);
        return atom;
    }

    qint64 windowPid(xcb_window_t window)
    {
        auto* reply = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, m_pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        qint64 pid = -1;
        if (reply && xcb_get_property_value_length(reply) == 4)
            pid = *static_cast<const uint32_t*>(xcb_get_property_value(reply));
        std::free(reply);
        return pid;
    }

    QProcess m_server;
    QProcess m_tray;
    QString m_display;
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = XCB_NONE;
    xcb_atom_t m_pidAtom = XCB_NONE;
    bool m_ready = false;
};

/// Copies the folder `from` into `to`, files and all.
bool copyFolder(const QString& from, const QString& to)
{
    QDirIterator files(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        const QString target = to + file.mid(from.size());
        if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(file, target))
            return false;
    }
    return true;
}

struct Launch
{
    std::optional<double> dockedMs;
    std::optional<double> busNameMs;
};

/// One start of `program` over a fresh copy of the folders under `home` (or over them in place): the times from
/// the exec to its icon embedded and to `name` on the bus (none for an empty name); then it is ended and waited
/// for, its name gone.
Launch launchOnce(const QString& program, const QString& name, const QString& home, TrayDisplay& tray,
                  bool inPlace = false)
{
    Launch launch;
    QTemporaryDir copy;
    if (!inPlace && !copyFolder(home, copy.path()))
        return launch;
    const QString root = inPlace ? home : copy.path();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XDG_DATA_HOME"_s, root + u"/data"_s);
    environment.insert(u"XDG_CONFIG_HOME"_s, root + u"/config"_s);
    environment.insert(u"XDG_CACHE_HOME"_s, root + u"/cache"_s);
    environment.insert(u"DISPLAY"_s, tray.display());
    environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());

    QElapsedTimer clock;
    std::optional<QDBusServiceWatcher> watcher;
    if (!name.isEmpty()) {
        watcher.emplace(name, QDBusConnection::sessionBus(), QDBusServiceWatcher::WatchForRegistration);
        QObject::connect(&*watcher, &QDBusServiceWatcher::serviceRegistered, &*watcher,
                         [&] { launch.busNameMs = static_cast<double>(clock.nsecsElapsed()) / 1e6; });
    }
    QSocketNotifier xEvents(tray.fd(), QSocketNotifier::Read);
    qint64 pid = -1;
    QObject::connect(&xEvents, &QSocketNotifier::activated, &xEvents, [&] {
        const double now = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        if (tray.embedded(pid) && !launch.dockedMs)
            launch.dockedMs = now;
    });
    tray.drain();

    clock.start();
    process.start(program, {});
    pid = process.processId();
    runUntil([&] { return launch.dockedMs && (launch.busNameMs || name.isEmpty()); }, launchTimeoutMs);

    process.terminate();
    if (!process.waitForFinished(launchTimeoutMs))
        process.kill();
    process.waitForFinished(launchTimeoutMs);
    const QDBusConnectionInterface* names = QDBusConnection::sessionBus().interface();
    runUntil([&] { return name.isEmpty() || !names->isServiceRegistered(name).value(); }, launchTimeoutMs);
    tray.drain();
    return launch;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (!QDBusConnection::sessionBus().isConnected()) {
        std::printf("no session bus: run inside dbus-run-session\n");
        BenchTarget::report("start-to-tray-docked", std::nullopt, "ms", BenchTarget::Bound::atMost, dockedTargetMs);
        return 1;
    }
    TrayDisplay tray;
    if (!tray.isReady()) {
        std::printf("no Xvfb display with a tray host\n");
        BenchTarget::report("start-to-tray-docked", std::nullopt, "ms", BenchTarget::Bound::atMost, dockedTargetMs);
        return 1;
    }

    // The store is made once in the program's own layout; every launch copies it.
    QTemporaryDir home;
    Platform::Paths::setRoot(home.path());
    {
        Clipnest::Database store({});
        if (!MixedClips::fill(store, storedClips))
            return 1;
    }
    Platform::Paths::setRoot(QString());
    // A program that ran before: its first run opens the tour, and writes what every later start finds made.
    FirstRun::markLaunchedBefore(home.path() + u"/config"_s);

    const QString program = QStringLiteral(CLIPNEST_BINARY);
    // The first start, in place, makes what the program keeps between sessions and warms the page cache, as an
    // earlier session of the user would have.
    (void)launchOnce(program, clipnestBusName, home.path(), tray, true);
    const QString floor = QStringLiteral(CLIPNEST_BENCH_FLOOR);
    (void)launchOnce(floor, {}, home.path(), tray, true);
    std::vector<double> docked;
    std::vector<double> busName;
    std::vector<double> floorDocked;
    for (int n = 0; n < launches; ++n) {
        const Launch launch = launchOnce(program, clipnestBusName, home.path(), tray);
        if (launch.dockedMs)
            docked.push_back(*launch.dockedMs);
        if (launch.busNameMs)
            busName.push_back(*launch.busNameMs);
        if (const Launch bare = launchOnce(floor, {}, home.path(), tray); bare.dockedMs)
            floorDocked.push_back(*bare.dockedMs);
    }
    std::printf("%d launches over %d stored clips; docked in %zu, bus name in %zu\n", launches, storedClips,
                docked.size(), busName.size());
    std::printf("start to the bus name, median: %.2f ms (min %.2f, max %.2f)\n", median(busName),
                busName.empty() ? 0 : *std::min_element(busName.begin(), busName.end()),
                busName.empty() ? 0 : *std::max_element(busName.begin(), busName.end()));
    std::printf("start to the tray icon docked, min %.2f, max %.2f ms\n",
                docked.empty() ? 0 : *std::min_element(docked.begin(), docked.end()),
                docked.empty() ? 0 : *std::max_element(docked.begin(), docked.end()));
    std::printf("bare Qt tray program, docked in %zu: median %.2f ms (min %.2f, max %.2f); Clipnest %+.2f ms\n",
                floorDocked.size(), median(floorDocked),
                floorDocked.empty() ? 0 : *std::min_element(floorDocked.begin(), floorDocked.end()),
                floorDocked.empty() ? 0 : *std::max_element(floorDocked.begin(), floorDocked.end()),
                median(docked) - median(floorDocked));
    const bool allDocked = static_cast<int>(docked.size()) == launches;
    BenchTarget::report("start-to-tray-docked", allDocked ? std::optional(median(docked)) : std::nullopt, "ms",
                        BenchTarget::Bound::atMost, dockedTargetMs);
    return 0;
}
