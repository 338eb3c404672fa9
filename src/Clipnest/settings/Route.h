// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <array>

namespace Clipnest
{

/// The settings window's panes, in the order the window lists them.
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

inline constexpr std::array allRoutes{
    Route::settingsGeneral,    Route::settingsHotEdge,   Route::settingsQuickMode,   Route::settingsQueue,
    Route::settingsAllow,      Route::settingsIgnore,    Route::settingsFolders,     Route::settingsSync,
    Route::settingsTransforms, Route::settingsShortcuts, Route::settingsSupport,     Route::settingsPlainText,
    Route::settingsImport,     Route::settingsExport,    Route::settingsPermissions,
};

/// The pane's name, which is also the localisation key of its title.
const char* routeKey(Route route);
/// The pane's title from the catalogue.
QString routeTitle(Route route);

} // namespace Clipnest
