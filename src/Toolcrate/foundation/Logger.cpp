// SPDX-License-Identifier: GPL-3.0-or-later
#include "Logger.h"

namespace Toolcrate::Logger
{

namespace
{
// Writes error texts as debug messages to one logging category, whose default level of info leaves
// them out.
Q_LOGGING_CATEGORY(toolcrateMain, "toolcrate.main", QtInfoMsg)
}

const QLoggingCategory& main()
{
    return toolcrateMain();
}

void log(const QString& errorDescription)
{
    // The text goes in as an argument, so a percent sign in it is not read as a format directive.
    qCDebug(toolcrateMain, "%s", qUtf8Printable(errorDescription));
}

} // namespace Toolcrate::Logger
