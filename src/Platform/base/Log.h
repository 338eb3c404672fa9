// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

/// One logging category per module, so a user or packager can turn one module's messages up or down
/// (QT_LOGGING_RULES="clipnest.store.debug=true"). Warnings and infos are on, debug is off by default.
/// No log line ever carries clip content or a secret: name the file, the type or the size, never the data.
namespace Platform::Log
{

Q_DECLARE_LOGGING_CATEGORY(app)
Q_DECLARE_LOGGING_CATEGORY(model)
Q_DECLARE_LOGGING_CATEGORY(store)
Q_DECLARE_LOGGING_CATEGORY(capture)
Q_DECLARE_LOGGING_CATEGORY(enrichment)
Q_DECLARE_LOGGING_CATEGORY(actions)
Q_DECLARE_LOGGING_CATEGORY(paste)
Q_DECLARE_LOGGING_CATEGORY(tray)
Q_DECLARE_LOGGING_CATEGORY(list)
Q_DECLARE_LOGGING_CATEGORY(windows)
Q_DECLARE_LOGGING_CATEGORY(preview)
Q_DECLARE_LOGGING_CATEGORY(exchange)
Q_DECLARE_LOGGING_CATEGORY(settings)
Q_DECLARE_LOGGING_CATEGORY(base)
Q_DECLARE_LOGGING_CATEGORY(modules)
Q_DECLARE_LOGGING_CATEGORY(pasteboard)
Q_DECLARE_LOGGING_CATEGORY(workspace)
Q_DECLARE_LOGGING_CATEGORY(events)
Q_DECLARE_LOGGING_CATEGORY(script)
Q_DECLARE_LOGGING_CATEGORY(vision)
Q_DECLARE_LOGGING_CATEGORY(sound)
Q_DECLARE_LOGGING_CATEGORY(cloud)
Q_DECLARE_LOGGING_CATEGORY(thumbnails)
Q_DECLARE_LOGGING_CATEGORY(screencapture)
Q_DECLARE_LOGGING_CATEGORY(snugstore)

} // namespace Platform::Log
