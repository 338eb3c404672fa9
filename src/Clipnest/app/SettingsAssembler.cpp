// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/actions/UpdateService.h"
#include "Clipnest/app/Program.h"
#include "Clipnest/capture/IgnoreSettings.h"
#include "Clipnest/enrichment/CloudDriveService.h"
#include "Clipnest/enrichment/IconService.h"
#include "Clipnest/exchange/CloudDriveManager.h"
#include "Clipnest/exchange/SaveFileService.h"
#include "Clipnest/model/AppGroupStore.h"
#include "Clipnest/model/HotEdgeSettings.h"
#include "Clipnest/model/PlainTextSettings.h"
#include "Clipnest/model/PreferenceManager.h"
#include "Clipnest/model/Store.h"
#include "Clipnest/settings/FileChooser.h"
#include "Clipnest/settings/InterfaceLanguage.h"
#include "Clipnest/settings/LoginItem.h"
#include "Clipnest/settings/SettingsManager.h"
#include "Clipnest/settings/WindowPresenter.h"
#include "Platform/cloud/CloudSyncMonitor.h"
#include "Platform/events/SyntheticKeyboard.h"
#include "Toolcrate/foundation/HttpClient.h"
#include "Toolcrate/foundation/ImageCache.h"
#include "Toolcrate/foundation/UserDefaults.h"
#include "Toolcrate/interface/MoreAppsView.h"

#include <memory>
#include <utility>

namespace Clipnest
{

namespace
{

/// Where the more-apps list's icons come from: downloaded once, kept on disk.
struct MoreAppsIcons
{
    Toolcrate::HttpClient client{Toolcrate::HttpClient::Options{
        .timeout = std::chrono::seconds(15), .maxBodyBytes = 2 << 20, .maxRedirects = 3}};
    Toolcrate::ImageCache cache{client};
};

} // namespace

void assembleSettings(Program& program)
{
    program.presenter = std::make_unique<WindowPresenter>();
    WindowPresenter::install(program.presenter.get());
    // The desktop's own file dialogs.
    FileChooser::install(std::make_unique<FileChooser>());
    // Saving an image clip asks where through the same dialogs.
    SaveFileService::install(std::make_unique<SaveFileService>(
        [](const QString& proposedName) { return FileChooser::shared().saveFile(nullptr, proposedName, QString()); }));
    program.listServices.saving = &SaveFileService::shared();
    // Whether the sync folder is there for pictures; the sync pane offers its option by it.
    CloudDriveManager& drive = CloudDriveManager::install(
        std::make_unique<CloudDriveManager>([] { return CloudDriveService::shared().hasSyncFolder(); }));
    // The capture rules, the side window and the update check are assembled after the settings: the panes'
    // services are gathered when the window is first built.
    const auto panes = [&program, &drive]() -> PaneServices {
        return {
            .store = program.store.get(),
            .database = &Database::shared(),
            .folderLoader = program.folderLoader.get(),
            .mirror = [] { return Database::shared().mirror(); },
            .appGroupStore = &AppGroupStore::shared(),
            .cloudDriveManager = &drive,
            .permissions =
                PermissionChecks::ofThisSession([&keyboard = *program.keyboard] { return keyboard.isTrusted(); }),
            .presenter = program.presenter.get(),
            .showMoreApps =
                [&presenter = *program.presenter, icons = std::make_shared<std::unique_ptr<MoreAppsIcons>>()] {
                    // The icon store opens with the first showing: most users never ask for the list.
                    if (!*icons)
                        *icons = std::make_unique<MoreAppsIcons>();
                    presenter.present(qtTrId("More Apps"), new Toolcrate::MoreAppsView((*icons)->cache), {420, 600});
                },
            .ignoreSettings = &IgnoreSettings::shared(),
            .hotEdgeSettings = &HotEdgeSettings::shared(),
            .plainTextSettings = &PlainTextSettings::shared(),
            .transforms = program.transforms.get(),
            .transformService = program.transformService.get(),
            .shortcuts = program.shortcuts.get(),
            .icons = installed<IconService>(),
            .loginItem = program.loginItem.get(),
            .updates = installed<UpdateService>(),
            .fileChooser = &FileChooser::shared(),
            .syncMonitor = &Platform::CloudSyncMonitor::shared(),
            .sideWindow = program.sideWindowController.get(),
        };
    };
    program.settings = std::make_unique<SettingsManager>([&preferences = *program.preferences] { preferences.save(); },
                                                         Toolcrate::UserDefaults::standard().filePath(),
                                                         std::function<PaneServices()>(panes));
    SettingsManager::install(program.settings.get());
    program.loginItem = std::make_unique<LoginItem>(LoginItem::standard());
    LoginItem::install(program.loginItem.get());

    // The chosen language arrives with the stored settings at launch, before the menus and windows are built.
    auto* firstLoad = new QObject(program.store.get());
    QObject::connect(program.store.get(), &Store::preferenceChanged, firstLoad,
                     [firstLoad, done = std::make_shared<bool>(false)](const Preference& loaded) {
                         if (std::exchange(*done, true))
                             return;
                         InterfaceLanguage::install(loaded._language.value_or(Preference::Language::system));
                         firstLoad->deleteLater();
                     });
}

} // namespace Clipnest
