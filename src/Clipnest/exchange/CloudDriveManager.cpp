// SPDX-License-Identifier: GPL-3.0-or-later
#include "CloudDriveManager.h"

namespace Clipnest
{

// Caches the check's answer and signals only its changes.
CloudDriveManager::CloudDriveManager(std::function<bool()> hasIdentity, QObject* parent)
    : QObject(parent), m_hasIdentity(std::move(hasIdentity))
{
    refresh();
}

void CloudDriveManager::refresh()
{
    const bool has = m_hasIdentity && m_hasIdentity();
    if (has == m_hasCloudDrive)
        return;
    // Stored before the signal, so a slot that asks hasCloudDrive() sees the new value.
    m_hasCloudDrive = has;
    emit hasCloudDriveChanged(has);
}

} // namespace Clipnest
