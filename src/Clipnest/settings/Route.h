// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMetaType>
#include <QString>

#include <string_view>
#include <vector>

namespace Clipnest
{

/// A settings pane, named by the key of its entry in `SettingsPaneRegistry`: a route is defined by its entry alone,
/// and the key is also the pane's object name and the catalogue id of its title. Compared by key, so a key spelled
/// in two places is one route. Keeps a pointer to the key, which must outlive it: a string literal in practice.
class Route
{
public:
    /// No route; the registry has no entry for it.
    constexpr Route() = default;
    explicit constexpr Route(const char* key) : m_key(key) {}

    constexpr const char* key() const { return m_key; }

    friend constexpr bool operator==(Route left, Route right)
    {
        return std::string_view(left.m_key) == std::string_view(right.m_key);
    }

    // The routes that code outside the registry opens or checks by name. A new pane needs none of these.
    static const Route settingsGeneral;
    static const Route settingsHotEdge;
    static const Route settingsQuickMode;
    static const Route settingsQueue;
    static const Route settingsPlainText;
    static const Route settingsPermissions;
    static const Route settingsAllow;
    static const Route settingsIgnore;
    static const Route settingsFolders;
    static const Route settingsTransforms;
    static const Route settingsSync;
    static const Route settingsShortcuts;
    static const Route settingsImport;
    static const Route settingsExport;
    static const Route settingsSupport;

private:
    const char* m_key = "";
};

inline constexpr Route Route::settingsGeneral{QT_TRID_NOOP("settingsGeneral")};
inline constexpr Route Route::settingsHotEdge{QT_TRID_NOOP("settingsHotEdge")};
inline constexpr Route Route::settingsQuickMode{QT_TRID_NOOP("settingsQuickMode")};
inline constexpr Route Route::settingsQueue{QT_TRID_NOOP("settingsQueue")};
inline constexpr Route Route::settingsPlainText{QT_TRID_NOOP("settingsPlainText")};
inline constexpr Route Route::settingsPermissions{QT_TRID_NOOP("settingsPermissions")};
inline constexpr Route Route::settingsAllow{QT_TRID_NOOP("settingsAllow")};
inline constexpr Route Route::settingsIgnore{QT_TRID_NOOP("settingsIgnore")};
inline constexpr Route Route::settingsFolders{QT_TRID_NOOP("settingsFolders")};
inline constexpr Route Route::settingsTransforms{QT_TRID_NOOP("settingsTransforms")};
inline constexpr Route Route::settingsSync{QT_TRID_NOOP("settingsSync")};
inline constexpr Route Route::settingsShortcuts{QT_TRID_NOOP("settingsShortcuts")};
inline constexpr Route Route::settingsImport{QT_TRID_NOOP("settingsImport")};
inline constexpr Route Route::settingsExport{QT_TRID_NOOP("settingsExport")};
inline constexpr Route Route::settingsSupport{QT_TRID_NOOP("settingsSupport")};

/// Every route, in the sidebar's order.
extern const std::vector<Route> allRoutes;

/// The pane's name, which is also the localisation key of its title.
const char* routeKey(Route route);
/// The pane's title from the catalogue.
QString routeTitle(Route route);

} // namespace Clipnest

// The sidebar keeps each row's route in its item data.
Q_DECLARE_METATYPE(Clipnest::Route)
