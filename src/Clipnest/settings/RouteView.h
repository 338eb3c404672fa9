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
}

namespace Clipnest
{

class AppGroupStore;
class CloudDriveManager;
class Database;
class FolderLoader;
class Store;
class WindowPresenter;

/// The program's objects that the panes edit or read; each pane takes what its route needs. The composition
/// root fills them all; a test fills what the panes it opens need.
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
};

/// The pane each route shows, built anew every time from the process-wide services and the pane's own empty
/// state, so leaving a route drops everything the pane held. A route whose pane has not been built yet shows
/// the empty state. Main thread.
namespace RouteView
{

/// The pane of `route`, owned by `parent`. Never null.
QWidget* build(Route route, const PaneServices& services, QWidget* parent);

} // namespace RouteView

} // namespace Clipnest
