// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/settings/RouteView.h"

// One block of includes per pane, kept apart by blank lines so that panes added side by side merge cleanly.
#include "Clipnest/settings/AllowSettingsView.h"
#include "Clipnest/settings/ExportView.h"
#include "Clipnest/settings/FoldersSettingsView.h"
#include "Clipnest/settings/GeneralSettingsView.h"
#include "Clipnest/settings/HotEdgeSettingsView.h"
#include "Clipnest/settings/IgnoreSettingsView.h"
#include "Clipnest/settings/ImportView.h"
#include "Clipnest/settings/PermissionSettingsView.h"
#include "Clipnest/settings/PlainTextSettingsView.h"
#include "Clipnest/settings/QueueSettingsView.h"
#include "Clipnest/settings/QuickModeSettingsView.h"
#include "Clipnest/settings/ShortcutsSettingsView.h"
#include "Clipnest/settings/SupportSettingsView.h"
#include "Clipnest/settings/SyncSettingsView.h"
#include "Clipnest/settings/TransformSettingsView.h"
#include "Platform/cloud/CloudSyncMonitor.h"
#include "Toolcrate/interface/NothingView.h"

#include <QWidget>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest::RouteView
{

namespace
{

/// The route's own pane, or null while it has none. Adding a pane is one line: its route's `return nullptr;`
/// becomes `return new ThePane(..., parent);`, taking what it needs of `services`.
QWidget* pane(Route route, const PaneServices& services, QWidget* parent)
{
    switch (route) {
    case Route::settingsGeneral:
        return new GeneralSettingsView(parent);

    case Route::settingsHotEdge:
        return new HotEdgeSettingsView(parent);

    case Route::settingsQuickMode:
        return new QuickModeSettingsView(parent);

    case Route::settingsQueue:
        return new QueueSettingsView(parent);

    case Route::settingsAllow:
        return new AllowSettingsView(parent);

    case Route::settingsIgnore:
        return new IgnoreSettingsView(parent);

    case Route::settingsFolders:
        if (!services.folderLoader || !services.database)
            return nullptr;
        return new FoldersSettingsView(*services.folderLoader, *services.database, {}, parent);

    case Route::settingsSync:
        if (!services.store || !services.database || !services.appGroupStore || !services.cloudDriveManager)
            return nullptr;
        return new SyncSettingsView({.store = *services.store,
                                     .database = *services.database,
                                     .appGroupStore = *services.appGroupStore,
                                     .cloudDriveManager = *services.cloudDriveManager,
                                     .monitor = Platform::CloudSyncMonitor::shared()},
                                    parent);

    case Route::settingsTransforms:
        return new TransformSettingsView(parent);

    case Route::settingsShortcuts:
        return new ShortcutsSettingsView(parent);

    case Route::settingsSupport:
        return new SupportSettingsView(services.showMoreApps, parent);

    case Route::settingsPlainText:
        return new PlainTextSettingsView(parent);

    case Route::settingsImport:
        return new ImportView(services, parent);

    case Route::settingsExport:
        return new ExportView(services.folderLoader, services.database, parent);

    case Route::settingsPermissions:
        if (!services.presenter)
            return nullptr;
        return new PermissionSettingsView(services.permissions, *services.presenter, parent);
    }
    return nullptr;
}

} // namespace

QWidget* build(Route route, const PaneServices& services, QWidget* parent)
{
    QWidget* built = pane(route, services, parent);
    if (!built) {
        auto* empty = new Toolcrate::NothingView(routeTitle(route), std::nullopt, u"wrench.fill"_s, parent);
        built = empty;
    }
    built->setObjectName(QString::fromLatin1(routeKey(route)));
    return built;
}

} // namespace Clipnest::RouteView
