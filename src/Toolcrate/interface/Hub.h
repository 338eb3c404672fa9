// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

/// The library's event hook: the host application routes the library's events through `onEvent`, so it can
/// look at them before the library's own handling runs. Main thread only.
namespace Toolcrate::Hub
{

enum class Event
{
    appLaunched,
};

/// The hook every event goes through; the library's own handling until the host replaces it.
std::function<void(Event)>& onEvent();
/// The library's own handling of an event.
void handle(Event event);
/// How many times the library has seen `event` in this process.
int count(Event event);

} // namespace Toolcrate::Hub
