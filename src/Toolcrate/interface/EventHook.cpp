// SPDX-License-Identifier: GPL-3.0-or-later
#include "EventHook.h"

#include "Toolcrate/foundation/UserDefaults.h"

#include <QDateTime>

#include <map>

namespace Toolcrate::EventHook
{

namespace
{

// Counts events per process and runs the host's first-launch hook once per recorded launch date.
// `onEvent` starts out as `handle`; a host that replaces it must call `handle` itself to keep
// both.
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

std::function<void()>& onFirstLaunch()
{
    static std::function<void()> hook;
    return hook;
}

void handle(Event event)
{
    // Counted before the early returns, so each handled event is included.
    ++counts()[event];
    // Without a host that shows something there is no first launch to record.
    if (event != Event::appLaunched || !onFirstLaunch())
        return;
    const UserDefaults defaults = UserDefaults::standard();
    if (defaults.object(firstLaunchKey).isValid())
        return;
    // Written before the hook runs, so another launch event finds the date and returns.
    defaults.set(firstLaunchKey, QDateTime::currentDateTimeUtc());
    onFirstLaunch()();
}

int count(Event event)
{
    const auto found = counts().find(event);
    return found == counts().end() ? 0 : found->second;
}

} // namespace Toolcrate::EventHook
