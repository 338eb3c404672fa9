// SPDX-License-Identifier: GPL-3.0-or-later
#include "Hub.h"

#include <map>

namespace Toolcrate::Hub
{

namespace
{

// Keeps a tally per event in one process-wide map: `handle`, the initial hook, adds to it and
// `count` reads it, so a replacement hook has to call `handle` itself to keep the counting going.
std::map<Event, int>& counts()
{
    static std::map<Event, int> value;
    return value;
}

} // namespace

std::function<void(Event)>& onEvent()
{
    static std::function<void(Event)> hook = handle;
    return hook;
}

void handle(Event event)
{
    ++counts()[event];
}

int count(Event event)
{
    const auto found = counts().find(event);
    return found == counts().end() ? 0 : found->second;
}

} // namespace Toolcrate::Hub
