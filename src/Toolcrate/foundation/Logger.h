// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>
#include <QString>

namespace Toolcrate
{

/// The library's own log channel, the Qt logging category "toolcrate.main". Its debug level is off unless the
/// user turns it on (QT_LOGGING_RULES="toolcrate.main.debug=true"), so error texts stay out of the log by default.
namespace Logger
{

const QLoggingCategory& main();
/// Writes the error's description at debug level, when that level is on.
void log(const QString& errorDescription);

} // namespace Logger

} // namespace Toolcrate
