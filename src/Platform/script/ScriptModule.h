// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/script/Script.h"

/// The JavaScript engine of the script worker, the one process of the program's that loads QtQml.
namespace Platform::ScriptModule
{

/// One fresh JavaScript engine, used on the thread that made it; `interrupt` may come from any thread.
class ScriptEngine
{
public:
    virtual ~ScriptEngine() = default;
    /// Evaluates `source`, then calls its global `functionName` with `argument`; the value as text.
    virtual tl::expected<QString, ScriptError> run(const QString& source, const QString& functionName,
                                                   const QVariantMap& argument) = 0;
    virtual void interrupt() = 0;
    virtual bool isInterrupted() const = 0;
};

} // namespace Platform::ScriptModule
