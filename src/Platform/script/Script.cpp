// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/script/Script.h"

#include "Platform/base/EngineModule.h"
#include "Platform/base/Log.h"
#include "Platform/script/ScriptWorkerProtocol.h"

#include <QFile>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <mutex>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace Qt::Literals::StringLiterals;

namespace Platform
{

namespace
{

using Result = tl::expected<QString, ScriptError>;
using Clock = std::chrono::steady_clock;
namespace Protocol = ScriptWorkerProtocol;

/// How long a new worker may take to load the engine before it counts as unable to start.
constexpr std::chrono::milliseconds startLimit{10'000};
/// The worker's address space: the engine's libraries and a generous heap, far from what a runaway array takes.
constexpr quint64 workerMemoryLimit = 1024ULL * 1024 * 1024;

/// Reads exactly `size` bytes before `deadline`; false on the end of the stream, an error or the deadline.
bool readBefore(int fd, char* data, size_t size, Clock::time_point deadline)
{
    while (size > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd entry{fd, POLLIN, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        const ssize_t got = ::read(fd, data, size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        data += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

/// One running worker process and our end of its stream; ended by its process id.
class Worker
{
public:
    static std::unique_ptr<Worker> start(const QString& program)
    {
        int sockets[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0)
            return nullptr;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, sockets[1], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, sockets[1], STDOUT_FILENO);
        const QByteArray path = QFile::encodeName(program);
        const QByteArray limit = QByteArray::number(workerMemoryLimit);
        char* arguments[] = {const_cast<char*>(path.constData()), const_cast<char*>(limit.constData()), nullptr};
        pid_t pid = 0;
        const int spawned = ::posix_spawn(&pid, path.constData(), &actions, nullptr, arguments, environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(sockets[1]);
        if (spawned != 0) {
            ::close(sockets[0]);
            return nullptr;
        }
        auto worker = std::unique_ptr<Worker>(new Worker(pid, sockets[0]));
        char ready = 0;
        if (!readBefore(worker->m_socket, &ready, 1, Clock::now() + startLimit) || ready != Protocol::ready)
            return nullptr;
        return worker;
    }

    ~Worker()
    {
        ::close(m_socket);
        if (m_isReaped)
            return; // its id may belong to another process by now
        ::kill(m_pid, SIGKILL);
        while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    /// The run's result, or none when the worker did not answer in time, died or said something unreadable:
    /// then it must go.
    std::optional<Result> run(const Protocol::Request& request, std::chrono::milliseconds timeLimit)
    {
        if (!Protocol::writeAll(m_socket, Protocol::encodeRequest(request)))
            return std::nullopt;
        const auto deadline = Clock::now() + timeLimit;
        char header[4];
        if (!readBefore(m_socket, header, sizeof header, deadline))
            return std::nullopt;
        const quint32 length = Protocol::frameLength(header);
        if (length > Protocol::maxFrame)
            return std::nullopt;
        QByteArray body(static_cast<qsizetype>(length), '\0');
        // The result is written at once; a little past the limit is allowed for a long text.
        if (!readBefore(m_socket, body.data(), length, std::max(deadline, Clock::now() + timeLimit)))
            return std::nullopt;
        return Protocol::decodeResult(body);
    }

    /// Whether the process has ended by itself (a crash, the memory limit), without waiting.
    bool hasExited()
    {
        m_isReaped = m_isReaped || ::waitpid(m_pid, nullptr, WNOHANG) == m_pid;
        return m_isReaped;
    }

private:
    Worker(pid_t pid, int socket) : m_pid(pid), m_socket(socket) {}

    pid_t m_pid;
    int m_socket;
    bool m_isReaped = false;
};

/// The worker program beside the engine modules; empty when it is not there.
QString workerProgram()
{
    return EngineModule::locate(u"clipnest-script-worker"_s);
}

} // namespace

struct Script::Impl
{
    std::chrono::milliseconds timeLimit;
    std::mutex callMutex;
    std::unique_ptr<Worker> worker; // under callMutex
    bool hasWarned = false;         // under callMutex
};

Script::Script(std::chrono::milliseconds timeLimit) : m_impl(std::make_unique<Impl>())
{
    m_impl->timeLimit = timeLimit;
}

Script::~Script() = default;

Result Script::call(const QString& source, const QString& functionName, const QVariantMap& argument)
{
    // One run at a time, so each run's time limit starts when the run does.
    const std::lock_guard callLock(m_impl->callMutex);
    if (!m_impl->worker) {
        const QString program = workerProgram();
        m_impl->worker = program.isEmpty() ? nullptr : Worker::start(program);
        if (!m_impl->worker) {
            if (!m_impl->hasWarned)
                qCWarning(Log::script) << "The script worker cannot be started; user scripts do not run";
            m_impl->hasWarned = true;
            // Without the engine no script can run; the caller hears of it as of a script that threw.
            return tl::unexpected(ScriptError::thrown);
        }
    }
    const std::optional<Result> result = m_impl->worker->run({source, functionName, argument}, m_impl->timeLimit);
    if (result)
        return *result;
    // Past its time, out of memory or crashed: the process is ended, and the next run gets a fresh one.
    const bool died = m_impl->worker->hasExited();
    m_impl->worker.reset();
    return tl::unexpected(died ? ScriptError::workerEnded : ScriptError::timedOut);
}

} // namespace Platform
