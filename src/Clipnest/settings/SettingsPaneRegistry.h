// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/settings/Route.h"

#include <QColor>
#include <QString>

#include <vector>

class QWidget;

namespace Clipnest
{

struct PaneServices;

/// One settings pane: its route, its sidebar row and how it is built.
struct SettingsPane
{
    /// The pane's name, which is also the catalogue id of its title: a `Route` made of the id marked with
    /// `QT_TRID_NOOP`, or the `Route` constant of a route that other code opens by name.
    Route route;
    /// The catalogue id of the sidebar row's title.
    const char* sidebarTitle;
    /// The sidebar section the row sits in; the sections follow one another in the registry's order.
    int section;
    /// The tile's symbol; empty for a secondary row, which is drawn indented and without a tile.
    QString symbol;
    QColor (*color)();
    /// The pane over the root's services, owned by `parent`; null while the route has no pane, or the services
    /// it needs are missing, and the empty state shows instead.
    QWidget* (*build)(const PaneServices& services, QWidget* parent);
};

/// The settings window's panes, each one entry, in the sidebar's order. A pane is added with its own files, its
/// titles in the catalogue and one entry here; the entries keep a blank line between them so that panes added side
/// by side merge cleanly. Main thread.
namespace SettingsPaneRegistry
{

const std::vector<SettingsPane>& panes();
/// The entry of `route`; every route has one.
const SettingsPane& pane(Route route);

} // namespace SettingsPaneRegistry

} // namespace Clipnest
