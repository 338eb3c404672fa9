// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/script/Script.h"

#include "Platform/base/DispatchQueue.h"
#include "Platform/base/EngineModule.h"
#include "Platform/script/ScriptModule.h"

#include <condition_variable>
#include <mutex>

using namespace Qt::Literals::StringLiterals;

namespace Platform
{

namespace
{

/// How long a run may go on after its interrupt before it is given up for lost.
constexpr std::chrono::milliseconds abandonGrace{500};

using Result = tl::expected<QString, ScriptError>;

/// The engine library is loaded with the first script, not at start.
std::unique_ptr<ScriptModule::ScriptEngine> makeEngine()
{
    auto* create = EngineModule::function<ScriptModule::CreateEngine>(ScriptModule::name.toString(),
                                                                      ScriptModule::createEngineSymbol);
    return std::unique_ptr<ScriptModule::ScriptEngine>(create ? create() : nullptr);
}

struct Run
{
    std::mutex mutex;
    std::condition_variable finished;
    ScriptModule::ScriptEngine* engine = nullptr;
    bool isInterrupted = false;
    bool isDone = false;
    Result result = tl::unexpected(ScriptError::timedOut);
};

} // namespace

struct Script::Impl
{
    std::chrono::milliseconds timeLimit;
    std::mutex callMutex;
    std::unique_ptr<DispatchQueue> worker = std::make_unique<DispatchQueue>(u"Script.Queue"_s);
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
    auto run = std::make_shared<Run>();
    m_impl->worker->async([run, source, functionName, argument] {
        // A fresh engine per run: a script sees no global that an earlier script left behind.
        const std::unique_ptr<ScriptModule::ScriptEngine> engine = makeEngine();
        {
            const std::lock_guard lock(run->mutex);
            if (run->isInterrupted)
                return;
            run->engine = engine.get();
        }
        // Without the engine's module no script can run; the caller hears of it as of a script that threw.
        Result result = engine ? engine->run(source, functionName, argument) : tl::unexpected(ScriptError::thrown);
        {
            const std::lock_guard lock(run->mutex);
            run->engine = nullptr;
            run->result = engine && engine->isInterrupted() ? tl::unexpected(ScriptError::timedOut) : std::move(result);
            run->isDone = true;
        }
        run->finished.notify_all();
    });

    std::unique_lock lock(run->mutex);
    if (run->finished.wait_for(lock, m_impl->timeLimit, [&] { return run->isDone; }))
        return run->result;
    run->isInterrupted = true;
    if (run->engine)
        run->engine->interrupt();
    if (run->finished.wait_for(lock, abandonGrace, [&] { return run->isDone; }))
        return run->result;
    lock.unlock();
    // Some built-in functions loop natively without looking at the interrupt. Such a thread cannot be
    // stopped, and joining it could hang for good, so it is left to finish on its own and later runs get
    // a worker of their own.
    static_cast<void>(m_impl->worker.release());
    m_impl->worker = std::make_unique<DispatchQueue>(u"Script.Queue"_s);
    return tl::unexpected(ScriptError::timedOut);
}

} // namespace Platform
