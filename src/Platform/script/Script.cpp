// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/script/Script.h"

#include "Platform/base/DispatchQueue.h"

#include <QJSEngine>
#include <QJSValue>
#include <QStringList>

#include <condition_variable>
#include <mutex>

using namespace Qt::Literals::StringLiterals;

namespace Platform
{

namespace
{

/// How long a run may go on after its interrupt before it is given up for lost.
constexpr std::chrono::milliseconds abandonGrace{500};

// QJSValue::call hands back a thrown value as if it had been returned, so the call and the conversion to text
// happen inside a try of our own. It is evaluated before the user's source, so its `String` is the original.
constexpr auto callerSource = uR"((function () {
    var toText = String;
    return function (fn, argument) {
        try {
            var value = fn(argument);
            if (value === undefined || value === null)
                return { outcome: 1 };
            return { outcome: 0, text: toText(value) };
        } catch (error) {
            return { outcome: 2 };
        }
    };
})())";

using Result = tl::expected<QString, ScriptError>;

struct Run
{
    std::mutex mutex;
    std::condition_variable finished;
    QJSEngine* engine = nullptr;
    bool isInterrupted = false;
    bool isDone = false;
    Result result = tl::unexpected(ScriptError::timedOut);
};

Result evaluateAndCall(QJSEngine& engine, const QString& source, const QString& functionName,
                       const QVariantMap& argument)
{
    const QJSValue caller = engine.evaluate(QString::fromUtf16(callerSource));
    if (!caller.isCallable())
        return tl::unexpected(ScriptError::thrown);

    // A parse error or an uncaught throw leaves a stack trace; an Error object merely evaluated to does not.
    QStringList stackTrace;
    engine.evaluate(source, u"transform.js"_s, 1, &stackTrace);
    if (!stackTrace.isEmpty())
        return tl::unexpected(ScriptError::thrown);

    const QJSValue function = engine.globalObject().property(functionName);
    if (!function.isCallable())
        return tl::unexpected(ScriptError::missingFunction);

    const QJSValue outcome = caller.call({function, engine.toScriptValue(argument)});
    switch (outcome.property(u"outcome"_s).toInt()) {
    case 0:
        return outcome.property(u"text"_s).toString();
    case 1:
        return tl::unexpected(ScriptError::noValue);
    default:
        return tl::unexpected(ScriptError::thrown);
    }
}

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
        QJSEngine engine;
        {
            const std::lock_guard lock(run->mutex);
            if (run->isInterrupted)
                return;
            run->engine = &engine;
        }
        Result result = evaluateAndCall(engine, source, functionName, argument);
        {
            const std::lock_guard lock(run->mutex);
            run->engine = nullptr;
            run->result = engine.isInterrupted() ? tl::unexpected(ScriptError::timedOut) : std::move(result);
            run->isDone = true;
        }
        run->finished.notify_all();
    });

    std::unique_lock lock(run->mutex);
    if (run->finished.wait_for(lock, m_impl->timeLimit, [&] { return run->isDone; }))
        return run->result;
    run->isInterrupted = true;
    if (run->engine)
        run->engine->setInterrupted(true);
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
