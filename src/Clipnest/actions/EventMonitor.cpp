// SPDX-License-Identifier: GPL-3.0-or-later
#include "EventMonitor.h"

namespace Clipnest
{

void EventMonitor::startLocal(EventMask mask, Handler handler)
{
    if (!m_localMonitor)
        m_localMonitor = Platform::EventMonitors::addLocalMonitor(mask, std::move(handler));
}

void EventMonitor::startGlobal(EventMask mask, Handler handler)
{
    if (!m_globalMonitor)
        m_globalMonitor = Platform::EventMonitors::addGlobalMonitor(mask, std::move(handler));
}

} // namespace Clipnest
