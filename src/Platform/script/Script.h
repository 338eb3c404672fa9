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
    /// The source did not parse, or threw while it was evaluated or called.
    thrown,
    /// The run took longer than the time limit and was interrupted.
    timedOut,
    /// After evaluation the global scope held no function of the requested name.
    missingFunction,
    /// The function returned undefined or null.
    noValue,
};

/// Runs user JavaScript in a sandbox: every run gets a fresh engine, so nothing one script defines is seen by
/// another, and no module loader, extension or host object is installed, so a script reaches no file, process
/// or network. Runs happen one at a time on the queue "Script.Queue"; the waiting caller is the watchdog: it
/// interrupts a run that outlives the time limit, and gives up on one that ignores the interrupt. Callable from
/// any thread; `call` blocks its caller for at most a little more than the time limit.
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
