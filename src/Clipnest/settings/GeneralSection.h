// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/Preference.h"
#include "Clipnest/settings/Backport.h"

#include <QAbstractButton>

class QPushButton;

namespace Clipnest
{

/// The "general" section: starting at login, the main window's level, the tray icon, the side window's edge,
/// asking before quitting and the update check. Main thread.
class GeneralSection : public Backport::Section
{
    Q_OBJECT

public:
    explicit GeneralSection(QWidget* parent = nullptr);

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

    QPushButton* m_check = nullptr;
};

} // namespace Clipnest
