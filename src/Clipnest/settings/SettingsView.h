// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/settings/Route.h"

#include <QWidget>

#include <optional>

class QListWidget;
class QListWidgetItem;
class QVBoxLayout;

namespace Clipnest
{

class SettingsManager;

/// The settings window's content: a sidebar listing the panes, and the pane of the manager's route beside it.
/// The sidebar's selection and the route are one value both ways; an absent route selects no row and shows the
/// general pane. A new route builds its pane anew and drops the old one. Main thread; borrows the manager.
class SettingsView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int sidebarWidth = 200;
    static constexpr int detailWidth = 600;
    static constexpr int minimumHeight = 500;
    static constexpr int maximumHeight = 1200;
    /// Item data role of a sidebar row's route.
    static constexpr int routeRole = Qt::UserRole + 1;

    explicit SettingsView(SettingsManager& manager, QWidget* parent = nullptr);

    QListWidget* sidebar() const { return m_sidebar; }
    /// The pane shown now.
    QWidget* pane() const { return m_pane; }
    /// The route whose pane is shown: the manager's, or general when it has none.
    Route shownRoute() const { return m_shown; }
    /// The sidebar row of `route`.
    QListWidgetItem* row(Route route) const;

private:
    void fillSidebar();
    void follow(std::optional<Route> route);
    void showPane(Route route);

    SettingsManager& m_manager;
    QListWidget* m_sidebar;
    QVBoxLayout* m_detail;
    QWidget* m_pane = nullptr;
    Route m_shown = Route::settingsGeneral;
};

} // namespace Clipnest
