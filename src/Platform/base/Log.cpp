// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/base/Log.h"

namespace Platform::Log
{

// Defines the logging categories the program's messages are filed under; each macro creates a
// function that returns its category object. The quoted string is what filter rules match, and the
// shared prefix lets one rule such as "clipnest.*=false" reach them all. A name needs its
// declaration in the header before other source files can log to it. The logging macros skip
// evaluating their streamed arguments while a level is off, so those arguments must not do needed
// work.
Q_LOGGING_CATEGORY(app, "clipnest.app", QtInfoMsg)
Q_LOGGING_CATEGORY(model, "clipnest.model", QtInfoMsg)
Q_LOGGING_CATEGORY(store, "clipnest.store", QtInfoMsg)
Q_LOGGING_CATEGORY(capture, "clipnest.capture", QtInfoMsg)
Q_LOGGING_CATEGORY(enrichment, "clipnest.enrichment", QtInfoMsg)
Q_LOGGING_CATEGORY(actions, "clipnest.actions", QtInfoMsg)
Q_LOGGING_CATEGORY(paste, "clipnest.paste", QtInfoMsg)
Q_LOGGING_CATEGORY(tray, "clipnest.tray", QtInfoMsg)
Q_LOGGING_CATEGORY(list, "clipnest.list", QtInfoMsg)
Q_LOGGING_CATEGORY(windows, "clipnest.windows", QtInfoMsg)
Q_LOGGING_CATEGORY(preview, "clipnest.preview", QtInfoMsg)
Q_LOGGING_CATEGORY(exchange, "clipnest.exchange", QtInfoMsg)
Q_LOGGING_CATEGORY(settings, "clipnest.settings", QtInfoMsg)
Q_LOGGING_CATEGORY(base, "clipnest.base", QtInfoMsg)
Q_LOGGING_CATEGORY(modules, "clipnest.modules", QtInfoMsg)
Q_LOGGING_CATEGORY(pasteboard, "clipnest.pasteboard", QtInfoMsg)
Q_LOGGING_CATEGORY(workspace, "clipnest.workspace", QtInfoMsg)
Q_LOGGING_CATEGORY(events, "clipnest.events", QtInfoMsg)
Q_LOGGING_CATEGORY(script, "clipnest.script", QtInfoMsg)
Q_LOGGING_CATEGORY(vision, "clipnest.vision", QtInfoMsg)
Q_LOGGING_CATEGORY(sound, "clipnest.sound", QtInfoMsg)
Q_LOGGING_CATEGORY(cloud, "clipnest.cloud", QtInfoMsg)
Q_LOGGING_CATEGORY(thumbnails, "clipnest.thumbnails", QtInfoMsg)
Q_LOGGING_CATEGORY(screencapture, "clipnest.screencapture", QtInfoMsg)
Q_LOGGING_CATEGORY(snugstore, "clipnest.snugstore", QtInfoMsg)

} // namespace Platform::Log
