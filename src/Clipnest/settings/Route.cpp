// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/settings/Route.h"

#include <QtGlobal>

namespace Clipnest
{

// Turns a route into its key and the key into a translated title. The keys are string literals, so
// the returned pointer stays valid for the whole run and must not be freed. QT_TRID_NOOP leaves
// the string as it is and only marks it for Qt's translation tools, which cannot see the id in
// routeTitle's runtime lookup.
const char* routeKey(Route route)
{
    switch (route) {
    case Route::settingsGeneral:
        return QT_TRID_NOOP("settingsGeneral");
    case Route::settingsHotEdge:
        return QT_TRID_NOOP("settingsHotEdge");
    case Route::settingsQuickMode:
        return QT_TRID_NOOP("settingsQuickMode");
    case Route::settingsQueue:
        return QT_TRID_NOOP("settingsQueue");
    case Route::settingsAllow:
        return QT_TRID_NOOP("settingsAllow");
    case Route::settingsIgnore:
        return QT_TRID_NOOP("settingsIgnore");
    case Route::settingsFolders:
        return QT_TRID_NOOP("settingsFolders");
    case Route::settingsSync:
        return QT_TRID_NOOP("settingsSync");
    case Route::settingsTransforms:
        return QT_TRID_NOOP("settingsTransforms");
    case Route::settingsShortcuts:
        return QT_TRID_NOOP("settingsShortcuts");
    case Route::settingsSupport:
        return QT_TRID_NOOP("settingsSupport");
    case Route::settingsPlainText:
        return QT_TRID_NOOP("settingsPlainText");
    case Route::settingsImport:
        return QT_TRID_NOOP("settingsImport");
    case Route::settingsExport:
        return QT_TRID_NOOP("settingsExport");
    case Route::settingsPermissions:
        return QT_TRID_NOOP("settingsPermissions");
    }
    // Keeps the result non-null when no case matches.
    return QT_TRID_NOOP("settingsGeneral");
}

QString routeTitle(Route route)
{
    // Without a catalogue entry qtTrId returns the id itself.
    return qtTrId(routeKey(route));
}

} // namespace Clipnest
