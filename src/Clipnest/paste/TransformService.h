// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/Transform.h"
#include "Platform/base/ServiceSlot.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace Platform
{
class DispatchQueue;
class Script;
enum class ScriptError;
} // namespace Platform

namespace Clipnest
{

/// The runner of every transform in the process: built-ins as pure functions of the text, scripts in the
/// sandboxed script engine, one script at a time. `transform` may be called from any thread and blocks for at
/// most a little more than the script time limit; the overload with a callback runs on the queue
/// "TransformService.Queue" and answers on the main queue. Owns the script engine.
class TransformService : public Platform::ServiceSlot<TransformService>
{
public:
    /// Without a script engine the built-ins still run and every script gives no result.
    explicit TransformService(std::unique_ptr<Platform::Script> script);
    ~TransformService();
    TransformService(const TransformService&) = delete;
    TransformService& operator=(const TransformService&) = delete;

    /// No result when the script does not parse, throws, runs out of time, defines no `transform`, or returns
    /// undefined or null; the caller then keeps its text.
    [[nodiscard]] std::optional<QString> transform(const Transform& transform, const QString& text) const;
    /// Runs `transform` off the caller's thread, then `done` on the main queue unless `context` is gone.
    void transform(const Transform& transform, const QString& text, QObject* context,
                   std::function<void(std::optional<QString>)> done) const;

    /// Runs `script` once over a sample text, within the time limit, off the caller's thread; `done` gets on
    /// the main queue why it gave no result, or none when it works. Nothing is kept of the run.
    void check(const QString& script, QObject* context,
               std::function<void(std::optional<Platform::ScriptError>)> done) const;

    /// The nine text operations; they never fail.
    static QString applyBuiltIn(BuiltInTransform builtIn, const QString& text);

    /// The queue of the callback forms, shared with the list's chains.
    Platform::DispatchQueue& queue() const;

private:
    std::unique_ptr<Platform::Script> m_script;
    std::unique_ptr<Platform::DispatchQueue> m_queue;
};

} // namespace Clipnest
