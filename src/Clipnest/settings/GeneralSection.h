// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/Preference.h"
#include "Clipnest/settings/SettingsForm.h"

#include <QAbstractButton>

class QPushButton;

namespace Clipnest
{

class LoginItem;
class Store;
class UpdateService;

/// The "general" section: starting at login, the main window's level, the tray icon, the side window's edge,
/// asking before quitting and the update check. Main thread.
class GeneralSection : public SettingsForm::Section
{
    Q_OBJECT

public:
    /// Without `loginItem` there is no autostart row; without `updates` the update check is greyed.
    GeneralSection(Store& store, LoginItem* loginItem, UpdateService* updates, QWidget* parent = nullptr);

    /// One choice of side-window edge: a small screen with the half at that edge filled.
    class PositionCell : public QAbstractButton
    {
    public:
        PositionCell(Preference::Position position, QWidget* parent = nullptr);
        Preference::Position position() const { return m_position; }
        bool isSelected() const { return isChecked(); }
        QSize sizeHint() const override { return {28, 28}; }

    protected:
        void paintEvent(QPaintEvent* event) override;

    private:
        Preference::Position m_position;
    };

private:
    void checkForUpdates();

    UpdateService* m_updates;
    QPushButton* m_check = nullptr;
};

} // namespace Clipnest
