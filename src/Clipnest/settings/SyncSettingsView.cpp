// SPDX-License-Identifier: GPL-3.0-or-later
#include "SyncSettingsView.h"

#include "Clipnest/exchange/CloudDriveManager.h"
#include "Clipnest/model/AppGroupStore.h"
#include "Clipnest/model/Database.h"
#include "Clipnest/model/Store.h"
#include "Clipnest/settings/FileChooser.h"
#include "Clipnest/settings/SyncDetailView.h"
#include "Platform/cloud/CloudAccount.h"
#include "Platform/cloud/CloudSyncMonitor.h"
#include "Toolcrate/interface/Color.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

namespace
{

// A settings pane whose controls mirror shared stores and write user changes back to them. User
// input goes out through the switch handlers, setEnablesSync and chooseFolder; change signals from
// the stores and the drive manager come back into refresh, which redraws the controls from current
// values. Because refresh sets the same check boxes whose toggles write to the stores, it blocks
// their signals while it does so. Changing the switch, or the folder while syncing is on, also
// asks the database for a new set-up.
QLabel* caption(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setWordWrap(true);
    QFont small = label->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    label->setFont(small);
    QPalette secondary = label->palette();
    secondary.setColor(QPalette::WindowText, Toolcrate::Color::secondaryLabel(parent->palette()));
    label->setPalette(secondary);
    return label;
}

} // namespace

SyncSettingsView::SyncSettingsView(Collaborators collaborators, QWidget* parent)
    : QWidget(parent), m_services(std::move(collaborators))
{
    setObjectName(u"settingsSync"_s);
    auto* root = new QVBoxLayout(this);

    m_sync = new QCheckBox(qtTrId("enableiCloudSync"), this);
    m_sync->setObjectName(u"enableiCloudSync"_s);
    root->addWidget(m_sync);

    auto* folderRow = new QHBoxLayout;
    auto* folderTitle = new QLabel(qtTrId("settings.sync.folder"), this);
    m_folder = new QLabel(this);
    m_folder->setObjectName(u"folder"_s);
    m_folder->setTextFormat(Qt::PlainText);
    m_folder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_choose = new QPushButton(qtTrId("settings.sync.chooseFolder"), this);
    m_choose->setObjectName(u"chooseFolder"_s);
    folderRow->addWidget(folderTitle);
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(m_choose);
    root->addLayout(folderRow);

    m_driveRow = new QWidget(this);
    auto* drive = new QVBoxLayout(m_driveRow);
    drive->setContentsMargins(0, 0, 0, 0);
    drive->setSpacing(4);
    m_cloudDrive = new QCheckBox(qtTrId("settings.sync.iCloudDrive"), m_driveRow);
    m_cloudDrive->setObjectName(u"iCloudDrive"_s);
    m_hint = caption(m_driveRow);
    drive->addWidget(m_cloudDrive);
    drive->addWidget(m_hint);
    root->addWidget(m_driveRow);

    // Built once, whatever the switch says; refresh only shows or hides it. The account answer has
    // two outcomes here: a chosen folder counts as available, and no folder counts as no account.
    m_detail = new SyncDetailView(
        m_services.monitor, [this] { syncNow(); },
        [] {
            return Platform::CloudAccount::folder() ? SyncDetailView::AccountStatus::available
                                                    : SyncDetailView::AccountStatus::noAccount;
        },
        this);
    root->addWidget(m_detail);
    root->addStretch();

    // A toggle that matches the stored preference is dropped, so the store is not asked for a new
    // set-up when nothing changed.
    connect(m_sync, &QCheckBox::toggled, this, [this](bool on) {
        if (on != m_services.store.preference().enablesSync)
            setEnablesSync(on);
    });
    connect(m_cloudDrive, &QCheckBox::toggled, this,
            [this](bool on) { m_services.appGroupStore.setUseCloudDrive(on); });
    connect(m_choose, &QPushButton::clicked, this, &SyncSettingsView::chooseFolder);
    connect(&m_services.store, &Store::preferenceChanged, this, &SyncSettingsView::refresh);
    connect(&m_services.appGroupStore, &AppGroupStore::useCloudDriveChanged, this, &SyncSettingsView::refresh);
    connect(&m_services.cloudDriveManager, &CloudDriveManager::hasCloudDriveChanged, this, &SyncSettingsView::refresh);
    // Runs last, when every control exists, to fill them with the stored values for the first
    // time.
    refresh();
}

void SyncSettingsView::setEnablesSync(bool enables)
{
    m_services.store.update([enables](Preference& preference) { preference.enablesSync = enables; });
    // Only the last change within the wait sets the store up again, even after the pane has gone.
    m_services.database.requestToggleSync();
}

void SyncSettingsView::syncNow()
{
    // Saving is what hands the changes to the sync; nothing unsaved, nothing to do.
    m_services.database.save();
}

// Returns without touching anything when there is no chooser, when the user cancels, or when the
// answer is empty. An empty path must not go further, since QDir would resolve it to the process's
// working directory.
void SyncSettingsView::chooseFolder()
{
    if (!m_services.chooseFolder)
        return;
    const std::optional<QString> chosen =
        m_services.chooseFolder(this, Platform::CloudAccount::folder().value_or(QDir::homePath()));
    if (!chosen || chosen->isEmpty())
        return;
    Platform::CloudAccount::setFolder(QDir(*chosen).absolutePath());
    // Comes after setFolder, so that the manager looks again with the new folder already in place.
    m_services.cloudDriveManager.refresh();
    // The mirror is made with its folder, so a new folder takes a new set-up.
    if (m_services.store.preference().enablesSync)
        m_services.database.requestToggleSync();
    // Called directly because the connected signals report preference and drive changes, not the
    // folder's path; without it the label could keep the old one.
    refresh();
}

void SyncSettingsView::refresh()
{
    const bool syncing = m_services.store.preference().enablesSync;
    // Holds until the function returns. Without it, setChecked would emit toggled and run the
    // user's handler during a redraw.
    const QSignalBlocker quiet(m_sync);
    m_sync->setChecked(syncing);
    const std::optional<QString> folder = Platform::CloudAccount::folder();
    m_folder->setText(folder ? QDir::toNativeSeparators(*folder) : qtTrId("settings.sync.noFolder"));
    const bool hasDrive = m_services.cloudDriveManager.hasCloudDrive();
    m_driveRow->setVisible(syncing);
    {
        // Keeps the stored choice from being written back to the store it was just read from.
        const QSignalBlocker quietDrive(m_cloudDrive);
        m_cloudDrive->setChecked(m_services.appGroupStore.useCloudDrive());
    }
    // Only the ability to change the box depends on the drive. With no drive, a stored "on" still
    // shows as checked but greyed, and the hint appears.
    m_cloudDrive->setEnabled(hasDrive);
    m_hint->setText(hasDrive ? QString() : qtTrId("settings.sync.iCloudDrive.hint"));
    if (m_detail)
        m_detail->setVisible(syncing);
}

} // namespace Clipnest
