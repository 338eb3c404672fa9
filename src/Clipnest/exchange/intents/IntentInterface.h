// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

/// The intents' interface on the session bus as both its sides know it: names, methods and limits. Kept apart
/// from what runs the intents, so the command line's client needs nothing but the bus.
namespace IntentInterface
{

QString interfaceName();
QString objectPath();
/// The methods, in the order the interface lists them.
const QStringList& methods();
/// Whether `method` takes one map of named parameters (a{sv}); the others take nothing.
bool takesParameters(const QString& method);
/// What a method answers, as a bus type; empty for nothing.
QString resultType(const QString& method);

/// Longer texts are not handed to a transform: a script gets the same time limit, but not unbounded input.
inline constexpr qsizetype transformInputLimit = 1 << 20;
/// Larger picture files are refused before anything decodes them.
inline constexpr qsizetype imageByteLimit = 64 << 20;

} // namespace IntentInterface

namespace Clipnest
{

/// Why a call from outside was not run.
struct IntentError
{
    enum class Kind
    {
        unknownMethod,
        invalidArguments,
        notFound,
        failed,
    };
    Kind kind = Kind::failed;
    QString message;
};

} // namespace Clipnest
