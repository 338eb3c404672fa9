// SPDX-License-Identifier: GPL-3.0-or-later
// The JavaScript engine of the script worker.
#include "Platform/script/ScriptModule.h"

#include <QJSEngine>
#include <QJSValue>
#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace Platform
{

namespace
{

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

class JSScriptEngine final : public ScriptModule::ScriptEngine
{
public:
    Result run(const QString& source, const QString& functionName, const QVariantMap& argument) override
    {
        return evaluateAndCall(m_engine, source, functionName, argument);
    }
    void interrupt() override { m_engine.setInterrupted(true); }
    bool isInterrupted() const override { return m_engine.isInterrupted(); }

private:
    QJSEngine m_engine;
};

} // namespace

} // namespace Platform

extern "C" Platform::ScriptModule::ScriptEngine* clipnest_script_create_engine()
{
    return new Platform::JSScriptEngine(); // owned by the caller's unique_ptr
}
