// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/capture/IgnoreSettings.h"
#include "Clipnest/enrichment/IconService.h"
#include "Clipnest/model/HotEdgeSettings.h"
#include "Clipnest/model/PlainTextSettings.h"
#include "Clipnest/model/Store.h"
#include "Clipnest/paste/TransformManager.h"
#include "Clipnest/paste/TransformService.h"
#include "Clipnest/settings/RouteView.h"
#include "Platform/events/GlobalShortcutService.h"
#include "Platform/script/Script.h"
#include "Toolcrate/foundation/UserDefaults.h"

/// The process-wide services the settings panes read, as the composition root installs them, over a defaults
/// file of the test's; installed while the object lives, and handed to the panes through `panes()`. For tests
/// that walk the settings window's routes.
struct InstalledPaneServices
{
    explicit InstalledPaneServices(const QString& defaultsPath)
        : hotEdge(Toolcrate::UserDefaults(defaultsPath)), plainText(Toolcrate::UserDefaults(defaultsPath)),
          ignore(Toolcrate::UserDefaults(defaultsPath)), transformService(nullptr), transforms(transformService)
    {
        Clipnest::Store::install(&store);
        Clipnest::HotEdgeSettings::install(&hotEdge);
        Clipnest::PlainTextSettings::install(&plainText);
        Clipnest::IgnoreSettings::install(&ignore);
        Platform::GlobalShortcutService::install(&shortcuts);
        Clipnest::TransformService::install(&transformService);
        Clipnest::TransformManager::install(&transforms);
        Clipnest::IconService::install(&icons);
    }
    ~InstalledPaneServices()
    {
        Clipnest::IconService::install(nullptr);
        Clipnest::TransformManager::install(nullptr);
        Clipnest::TransformService::install(nullptr);
        Clipnest::IgnoreSettings::install(nullptr);
        Clipnest::PlainTextSettings::install(nullptr);
        Clipnest::HotEdgeSettings::install(nullptr);
        Clipnest::Store::install(nullptr);
    }
    /// The services for the panes, with `suite` for the general pane.
    Clipnest::PaneServices panes(Clipnest::AppGroupStore* suite)
    {
        return {.store = &store,
                .appGroupStore = suite,
                .ignoreSettings = &ignore,
                .hotEdgeSettings = &hotEdge,
                .plainTextSettings = &plainText,
                .transforms = &transforms,
                .transformService = &transformService,
                .shortcuts = &shortcuts,
                .icons = &icons};
    }
    InstalledPaneServices(const InstalledPaneServices&) = delete;
    InstalledPaneServices& operator=(const InstalledPaneServices&) = delete;

    Clipnest::Store store;
    Clipnest::HotEdgeSettings hotEdge;
    Clipnest::PlainTextSettings plainText;
    Clipnest::IgnoreSettings ignore;
    Platform::GlobalShortcutService shortcuts;
    Clipnest::TransformService transformService;
    Clipnest::TransformManager transforms;
    Clipnest::IconService icons;
};
