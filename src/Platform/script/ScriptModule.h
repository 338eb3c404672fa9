// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/script/Script.h"

/// What the module "clipnest-script" offers the program: the JavaScript engine with its libraries.
namespace Platform::ScriptModule
{

inline constexpr auto name = QStringView(u"clipnest-script");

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

/// A new engine, never null, owned by the caller.
using CreateEngine = ScriptEngine*();
inline constexpr const char* createEngineSymbol = "clipnest_script_create_engine";

} // namespace Platform::ScriptModule
