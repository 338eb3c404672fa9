// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <vector>

namespace Clipnest
{

/// The settings window's panes. Each has one entry in `SettingsPaneRegistry`, which gives its name, its title, its
/// sidebar row and its pane; the enumerators' order means nothing.
enum class Route
{
    settingsGeneral,
    settingsHotEdge,
    settingsQuickMode,
    settingsQueue,
    settingsAllow,
    settingsIgnore,
    settingsFolders,
    settingsSync,
    settingsTransforms,
    settingsShortcuts,
    settingsSupport,
    settingsPlainText,
    settingsImport,
    settingsExport,
    settingsPermissions,
};

/// Every route, in the sidebar's order.
extern const std::vector<Route> allRoutes;

/// The pane's name, which is also the localisation key of its title.
const char* routeKey(Route route);
/// The pane's title from the catalogue.
QString routeTitle(Route route);

} // namespace Clipnest
