// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/base/ServiceSlot.h"

#include <QObject>

#include <functional>

namespace Clipnest
{

/// Whether a synced folder is there for clip pictures (the sync pane offers its option only then), kept
/// current whenever the folder is chosen again and whenever the main window is shown. Main thread.
class CloudDriveManager : public QObject, public Platform::ServiceSlot<CloudDriveManager>
{
    Q_OBJECT

public:
    /// `hasIdentity` tells whether a synced folder is chosen and there; it is asked at once and at each refresh.
    explicit CloudDriveManager(std::function<bool()> hasIdentity, QObject* parent = nullptr);

    bool hasCloudDrive() const { return m_hasCloudDrive; }
    void refresh();

signals:
    void hasCloudDriveChanged(bool value);

private:
    std::function<bool()> m_hasIdentity;
    bool m_hasCloudDrive = false;
};

} // namespace Clipnest
