// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QVariantMap>

#include <chrono>
#include <memory>
#include <tl/expected.hpp>

namespace Platform
{

/// Why a script run gave no value.
enum class ScriptError
{
    /// The source did not parse or threw while it was evaluated or called; also every run when no worker can be
    /// started.
    thrown,
    /// The run took longer than the time limit and was ended.
    timedOut,
    /// After evaluation the global scope held no function of the requested name.
    missingFunction,
    /// The function returned undefined or null.
    noValue,
    /// The worker ended during the run: the script went past its memory limit, or the engine crashed.
    workerEnded,
};

/// Runs user JavaScript in a sandbox: every run gets a fresh engine, so nothing one script defines is seen by
/// another, and no module loader, extension or host object is installed, so a script reaches no file, process
/// or network. The engine lives in a worker process of the program's own ("clipnest-script-worker") with a
/// bounded address space; runs go to it one at a time. A run past the time limit, or one that takes the worker
/// down, ends that worker by its process id, and the next run starts a fresh one, so no thread or memory of a
/// runaway script outlives its run. Callable from any thread; `call` blocks its caller for at most the time limit
/// (and the start of a worker, when one is needed).
class Script
{
public:
    static constexpr std::chrono::milliseconds defaultTimeLimit{1000};

    explicit Script(std::chrono::milliseconds timeLimit = defaultTimeLimit);
    ~Script();
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;

    /// Evaluates `source`, then calls its global function `functionName` with one object made of `argument`
    /// and answers the returned value converted to text.
    [[nodiscard]] tl::expected<QString, ScriptError> call(const QString& source, const QString& functionName,
                                                          const QVariantMap& argument);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Platform
