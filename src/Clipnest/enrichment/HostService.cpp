// SPDX-License-Identifier: GPL-3.0-or-later
#include "HostService.h"

#include <QSysInfo>

namespace Clipnest
{

// Looks the host name up on the queue after `m_delay` and locks only to store it, so readers never
// wait for the lookup.
void HostService::refresh()
{
    m_queue.asyncAfter(m_delay, [this] {
        const QString name = QSysInfo::machineHostName();
        std::lock_guard lock(m_mutex);
        m_hostName = name;
    });
}

std::optional<QString> HostService::hostName() const
{
    std::lock_guard lock(m_mutex);
    return m_hostName;
}

} // namespace Clipnest
