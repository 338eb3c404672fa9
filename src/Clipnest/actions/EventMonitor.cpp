// SPDX-License-Identifier: GPL-3.0-or-later
#include "EventMonitor.h"

#include <QCoreApplication>
#include <QMetaObject>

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

void EventMonitor::stopGlobal()
{
    Platform::EventMonitors::Token* monitor = m_globalMonitor.release();
    // Let go once the current event is done: the monitor may be handing out the press that led here.
    if (monitor && QCoreApplication::instance())
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [monitor] { delete monitor; }, Qt::QueuedConnection);
    else
        delete monitor;
}

} // namespace Clipnest
