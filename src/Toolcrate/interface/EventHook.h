// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

/// The library's event hook: the host application routes the library's events through `onEvent`, so it can
/// look at them before the library's own handling runs. Main thread only.
namespace Toolcrate::EventHook
{

enum class Event
{
    appLaunched,
};

/// The standard defaults' key that holds the date of the first launch the library saw.
inline const QString firstLaunchKey = QStringLiteral("Hub.firstLaunchedAt");

/// The hook every event goes through; the library's own handling until the host replaces it.
std::function<void(Event)>& onEvent();
/// The library's own handling of an event. At `appLaunched`, while `onFirstLaunch` is set, it records the
/// launch in the standard defaults and runs the hook when no launch was recorded before.
void handle(Event event);
/// How many times the library has seen `event` in this process.
int count(Event event);
/// What the host shows on the first launch of the program for this user; nothing until the host sets it.
std::function<void()>& onFirstLaunch();

} // namespace Toolcrate::EventHook
