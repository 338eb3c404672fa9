// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/events/EventMonitors.h"

#include <memory>

namespace Clipnest
{

/// Owns the program's two mouse monitors: the local one over its own windows and the global one over the
/// other programs'. Each is installed once and stays until it is stopped or the monitor object goes; a monitor
/// that cannot be installed leaves its token none. Owned by the application delegate; used on the main thread.
class EventMonitor
{
public:
    using EventMask = Platform::EventMonitors::EventMask;
    using Handler = Platform::EventMonitors::Handler;

    /// Installs the local monitor; presses are passed on unchanged. A second call changes nothing.
    void startLocal(EventMask mask, Handler handler);
    /// Installs the global monitor. A second call changes nothing.
    void startGlobal(EventMask mask, Handler handler);
    /// Removes the global monitor, with the display connection it keeps; a later start installs a new one.
    void stopGlobal();

    bool hasLocalMonitor() const { return m_localMonitor != nullptr; }
    bool hasGlobalMonitor() const { return m_globalMonitor != nullptr; }

private:
    std::unique_ptr<Platform::EventMonitors::Token> m_localMonitor;
    std::unique_ptr<Platform::EventMonitors::Token> m_globalMonitor;
};

} // namespace Clipnest
