// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/settings/SettingsPaneRegistry.h"

// One include per pane.
#include "Clipnest/settings/AllowSettingsView.h"
#include "Clipnest/settings/ExportView.h"
#include "Clipnest/settings/FileChooser.h"
#include "Clipnest/settings/FoldersSettingsView.h"
#include "Clipnest/settings/GeneralSettingsView.h"
#include "Clipnest/settings/HotEdgeSettingsView.h"
#include "Clipnest/settings/IgnoreSettingsView.h"
#include "Clipnest/settings/ImportView.h"
#include "Clipnest/settings/PermissionSettingsView.h"
#include "Clipnest/settings/PlainTextSettingsView.h"
#include "Clipnest/settings/QueueSettingsView.h"
#include "Clipnest/settings/QuickModeSettingsView.h"
#include "Clipnest/settings/RouteView.h"
#include "Clipnest/settings/ShortcutsSettingsView.h"
#include "Clipnest/settings/SupportSettingsView.h"
#include "Clipnest/settings/SyncSettingsView.h"
#include "Clipnest/settings/TransformSettingsView.h"
#include "Toolcrate/interface/Color.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

namespace SettingsPaneRegistry
{

// Builds the table that ties each settings route to its sidebar row and to the function that
// creates its pane, and answers lookups on it. The table is made on the first call of `panes` and
// shared by reference from then on; `pane`, `routeKey` and `routeTitle` read it at each call,
// while `allRoutes` copies the routes out once, when the program's globals are initialised. A
// build function checks the services it is about to dereference and gives null when one is
// missing.
const std::vector<SettingsPane>& panes()
{
    using namespace Toolcrate::Color;
    using S = const PaneServices&;
    // The order of the entries matters twice. The sidebar puts a gap wherever the section number
    // differs from the entry before, so the entries of one section have to stay together: 0, 1, 2
    // and 3 in unbroken runs give three gaps. The first entry is also the one `pane` falls back
    // on. The lambdas capture nothing, which lets them convert to the plain function pointer in
    // `build`.
    static const std::vector<SettingsPane> registry{
        {Route::settingsGeneral, QT_TRID_NOOP("general"), 0, u"macwindow"_s, &systemTeal,
         [](S services, QWidget* parent) -> QWidget* {
             if (!services.store || !services.appGroupStore)
                 return nullptr;
             return new GeneralSettingsView(services, parent);
         }},

        {Route::settingsHotEdge,
         QT_TRID_NOOP("settings.hotEdge"),
         0,
         {},
         nullptr,
         [](S services, QWidget* parent) -> QWidget* {
             if (!services.store || !services.hotEdgeSettings)
                 return nullptr;
             return new HotEdgeSettingsView(*services.store, *services.hotEdgeSettings, parent);
         }},

        {Route::settingsQuickMode,
         QT_TRID_NOOP("Quick Mode"),
         0,
         {},
         nullptr,
         [](S services, QWidget* parent) -> QWidget* {
             return services.store ? new QuickModeSettingsView(*services.store, parent) : nullptr;
         }},

        {Route::settingsQueue,
         QT_TRID_NOOP("queue"),
         0,
         {},
         nullptr,
         [](S services, QWidget* parent) -> QWidget* {
             if (!services.store || !services.shortcuts)
                 return nullptr;
             return new QueueSettingsView(*services.store, *services.shortcuts, parent);
         }},

        {Route::settingsPlainText,
         QT_TRID_NOOP("Plain Text"),
         0,
         {},
         nullptr,
         [](S services, QWidget* parent) -> QWidget* {
             if (!services.store || !services.plainTextSettings || !services.shortcuts)
                 return nullptr;
             return new PlainTextSettingsView(*services.store, *services.plainTextSettings, *services.shortcuts,
                                              parent);
         }},

        {Route::settingsPermissions,
         QT_TRID_NOOP("Permission"),
         0,
         {},
         nullptr,
         [](S services, QWidget* parent) -> QWidget* {
             if (!services.presenter)
                 return nullptr;
             // Only the presenter is dereferenced here, so only it is checked; `permissions` is
             // handed on as it is.
             return new PermissionSettingsView(services.permissions, *services.presenter, parent);
         }},

        {Route::settingsAllow, QT_TRID_NOOP("allow"), 1, u"hand.thumbsup"_s, &systemGreen,
         [](S services, QWidget* parent) -> QWidget* {
             if (!services.store || !services.ignoreSettings)
                 return nullptr;
             // `icons` is not part of the check above, so its absence does not keep the pane from
             // being built.
             return new AllowSettingsView(*services.store, *services.ignoreSettings, services.icons, parent);
         }},

        {Route::settingsIgnore, QT_TRID_NOOP("ignore"), 1, u"hand.thumbsdown"_s, &systemRed,
         [](S services, QWidget* parent) -> QWidget* {
             if (!services.store || !services.ignoreSettings)
                 return nullptr;
             return new IgnoreSettingsView(*services.store, *services.ignoreSettings, services.icons, parent);
         }},

        {Route::settingsFolders, QT_TRID_NOOP("collections"), 1, u"list.star"_s, &systemCyan,
         [](S services, QWidget* parent) -> QWidget* {
             if (!services.folderLoader || !services.database)
                 return nullptr;
             return new FoldersSettingsView(*services.folderLoader, *services.database, {}, parent);
         }},

        {Route::settingsTransforms, QT_TRID_NOOP("transform"), 1, u"skew"_s, &systemIndigo,
         [](S services, QWidget* parent) -> QWidget* {
             if (!services.transforms)
                 return nullptr;
             return new TransformSettingsView(*services.transforms, services.transformService, parent);
         }},

        {Route::settingsSync, QT_TRID_NOOP("sync"), 1, u"cloud"_s, &systemBlue,
         [](S services, QWidget* parent) -> QWidget* {
             // These five are dereferenced below. The file chooser is not among them: without it
             // the pane is still built, with an empty `chooseFolder`.
             if (!services.store || !services.database || !services.appGroupStore || !services.cloudDriveManager ||
                 !services.syncMonitor)
                 return nullptr;
             std::function<std::optional<QString>(QWidget*, const QString&)> chooseFolder;
             // The function captures the chooser's pointer and not `services`, so it does not rely
             // on that reference after the build returns. The chooser itself must live for as long
             // as the function may be called.
             if (FileChooser* chooser = services.fileChooser)
                 chooseFolder = [chooser](QWidget* window, const QString& current) {
                     return chooser->openFolder(window, current);
                 };
             // Designated initialisers have to follow the order in which the struct declares its
             // members, so a reordering there must be repeated here.
             return new SyncSettingsView({.store = *services.store,
                                          .database = *services.database,
                                          .appGroupStore = *services.appGroupStore,
                                          .cloudDriveManager = *services.cloudDriveManager,
                                          .monitor = *services.syncMonitor,
                                          .chooseFolder = std::move(chooseFolder)},
                                         parent);
         }},

        {Route::settingsShortcuts, QT_TRID_NOOP("shortcuts"), 1, u"keyboard"_s, &systemTeal,
         [](S services, QWidget* parent) -> QWidget* {
             if (!services.store || !services.shortcuts)
                 return nullptr;
             return new ShortcutsSettingsView(*services.store, *services.shortcuts, parent);
         }},

        {Route::settingsImport, QT_TRID_NOOP("import"), 2, u"square.and.arrow.down"_s, &systemTeal,
         [](S services, QWidget* parent) -> QWidget* { return new ImportView(services, parent); }},

        {Route::settingsExport, QT_TRID_NOOP("export"), 2, u"square.and.arrow.up"_s, &systemCyan,
         [](S services, QWidget* parent) -> QWidget* {
             // Nothing is dereferenced here, so this entry gives a pane even when some of these
             // services are absent.
             return new ExportView(services.folderLoader, services.database, services.fileChooser, parent);
         }},

        {Route::settingsSupport, QT_TRID_NOOP("support"), 3, u"book.and.wrench"_s, &systemTeal,
         [](S services, QWidget* parent) -> QWidget* {
             return new SupportSettingsView(services.showMoreApps, parent);
         }},
    };
    return registry;
}

const SettingsPane& pane(Route route)
{
    const std::vector<SettingsPane>& all = panes();
    // A linear search that compares `route` with the `route` member of each entry. Were two
    // entries to share a route, the first would win.
    const auto found = std::ranges::find(all, route, &SettingsPane::route);
    Q_ASSERT(found != all.end());
    // With assertions compiled out, an unknown route yields the first entry, general. That is
    // valid because the registry is never empty.
    return found != all.end() ? *found : all.front();
}

} // namespace SettingsPaneRegistry

// Runs during static initialisation, before the application object can be relied on. That works
// because the entries hold title ids and colour functions, not translated texts or colours; keep
// new entries free of anything that needs a running application.
const std::vector<Route> allRoutes = [] {
    std::vector<Route> routes;
    for (const SettingsPane& pane : SettingsPaneRegistry::panes())
        routes.push_back(pane.route);
    return routes;
}();

// Goes through the registry, so a route without an entry gets the key of the first entry, as in
// `pane`.
const char* routeKey(Route route)
{
    return SettingsPaneRegistry::pane(route).route.key();
}

// Translates at each call, so the title follows the translator installed at that moment. It uses
// the route's own key, which may differ from the entry's `sidebarTitle`.
QString routeTitle(Route route)
{
    return qtTrId(routeKey(route));
}

} // namespace Clipnest
