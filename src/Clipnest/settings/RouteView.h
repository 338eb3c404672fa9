// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/settings/PermissionSettingsView.h"
#include "Clipnest/settings/Route.h"

#include <functional>
#include <memory>

class QWidget;

namespace Platform
{
class CloudMirror;
class CloudSyncMonitor;
class GlobalShortcutService;
} // namespace Platform

namespace Clipnest
{

class AppGroupStore;
class CloudDriveManager;
class SideWindowController;
class Database;
class FileChooser;
class FolderLoader;
class HotEdgeSettings;
class IconService;
class IgnoreSettings;
class LoginItem;
class PlainTextSettings;
class Store;
class TransformManager;
class TransformService;
class UpdateService;
class WindowPresenter;

/// The program's objects that the panes edit or read; each pane takes what its route needs, and a route whose
/// pane lacks one shows the empty state. The composition root fills them all; a test fills what the panes it
/// opens need.
struct PaneServices
{
    Store* store = nullptr;
    Database* database = nullptr;
    FolderLoader* folderLoader = nullptr;
    /// The store's mirror, none while sync is off; any thread.
    std::function<std::shared_ptr<Platform::CloudMirror>()> mirror = {};
    AppGroupStore* appGroupStore = nullptr;
    CloudDriveManager* cloudDriveManager = nullptr;
    /// What this desktop gives the program; the permissions pane reads it.
    PermissionChecks permissions = {};
    WindowPresenter* presenter = nullptr;
    /// Opens the list of the maker's other applications; the support pane offers it.
    std::function<void()> showMoreApps = {};
    IgnoreSettings* ignoreSettings = nullptr;
    HotEdgeSettings* hotEdgeSettings = nullptr;
    PlainTextSettings* plainTextSettings = nullptr;
    TransformManager* transforms = nullptr;
    /// Runs the scripts of the transform editor's preview; none where scripts cannot run.
    const TransformService* transformService = nullptr;
    Platform::GlobalShortcutService* shortcuts = nullptr;
    /// The application icons of the allow and ignore lists; none shows the generic icon.
    IconService* icons = nullptr;
    LoginItem* loginItem = nullptr;
    UpdateService* updates = nullptr;
    FileChooser* fileChooser = nullptr;
    Platform::CloudSyncMonitor* syncMonitor = nullptr;
    /// Hidden when the general pane moves it to another edge; none leaves it be.
    SideWindowController* sideWindow = nullptr;
};

/// The pane each route shows, built anew every time from the root's services, or the route's empty state, so leaving a
/// route drops everything the pane held. A route whose pane has not been built yet shows the empty state. Main thread.
namespace RouteView
{

/// The pane of `route`, owned by `parent`. Never null.
QWidget* build(Route route, const PaneServices& services, QWidget* parent);

} // namespace RouteView

} // namespace Clipnest
