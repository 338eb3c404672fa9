// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/settings/SyncDetailView.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;

namespace Platform
{
class CloudSyncMonitor;
}

namespace Clipnest
{

class AppGroupStore;
class CloudDriveManager;
class Database;
class Store;

/// The settings pane of syncing: the switch that mirrors the clip store to the sync folder, the folder itself,
/// whether clip pictures go to that folder too, and while syncing is on the sync's status. A change of the
/// switch is written to the settings at once; the store is set up again with or without its mirror 5 seconds
/// after the last change. Main thread; borrows everything it shows.
class SyncSettingsView : public QWidget
{
    Q_OBJECT

public:
    struct Collaborators
    {
        Store& store;
        Database& database;
        AppGroupStore& appGroupStore;
        CloudDriveManager& cloudDriveManager;
        Platform::CloudSyncMonitor& monitor;
        /// Asks the user for the sync folder, starting at the current one; none when cancelled. Without it the
        /// folder cannot be changed.
        std::function<std::optional<QString>(QWidget* parent, const QString& current)> chooseFolder = {};
    };

    explicit SyncSettingsView(Collaborators collaborators, QWidget* parent = nullptr);

    QCheckBox* syncSwitch() const { return m_sync; }
    QCheckBox* cloudDriveSwitch() const { return m_cloudDrive; }
    QLabel* cloudDriveHint() const { return m_hint; }
    QLabel* folderLabel() const { return m_folder; }
    QPushButton* chooseButton() const { return m_choose; }
    /// Present while syncing is on.
    SyncDetailView* detail() const { return m_detail; }

    /// The switch's setter: the settings now, the store's new set-up after the wait.
    void setEnablesSync(bool enables);
    /// "Sync Now": saves the store's unsaved changes, so the sync has them to write.
    void syncNow();
    void chooseFolder();

private:
    void refresh();

    Collaborators m_services;
    QCheckBox* m_sync = nullptr;
    QWidget* m_driveRow = nullptr;
    QCheckBox* m_cloudDrive = nullptr;
    QLabel* m_hint = nullptr;
    QLabel* m_folder = nullptr;
    QPushButton* m_choose = nullptr;
    QPointer<SyncDetailView> m_detail;
};

} // namespace Clipnest
