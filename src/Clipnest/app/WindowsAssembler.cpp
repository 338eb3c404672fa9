// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/app/Program.h"
#include "Clipnest/enrichment/BookmarkService.h"
#include "Clipnest/enrichment/IconService.h"
#include "Clipnest/enrichment/ImageService.h"
#include "Clipnest/enrichment/LinkService.h"
#include "Clipnest/exchange/CloudDriveManager.h"
#include "Clipnest/exchange/share/PeerShareManager.h"
#include "Clipnest/model/AppLoader.h"
#include "Clipnest/model/FolderLoader.h"
#include "Clipnest/model/Store.h"
#include "Clipnest/settings/SettingsManager.h"
#include "Clipnest/windows/HotEdgeService.h"
#include "Clipnest/windows/MainWindowController.h"
#include "Clipnest/windows/PeerShareWindow.h"
#include "Clipnest/windows/SideWindowController.h"
#include "Platform/base/Paths.h"
#include "Toolcrate/foundation/UserDefaults.h"

#include <QDir>
#include <QSysInfo>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

// Builds the side window controller, its two mouse services, the main window and nearby sharing,
// and stores them in the program. The main window's signals are wired here to the side window, the
// settings, the sharing manager, the editor and the shared caches. The store, both loaders and the
// settings are used during the call, so they must be assembled first. The sharing manager and the
// clip writer are looked up through the program when a signal or callback fires, as they do not
// exist yet at that point.
void assembleWindows(Program& program)
{
    // Comes before the two services and the main window's hide connection, because each of them
    // dereferences this controller.
    program.sideWindowController = std::make_unique<SideWindowController>(*program.store);
    SideWindowController::install(program.sideWindowController.get());
    // Both start with the launch's setup.
    program.hotEdge = std::make_unique<HotEdgeService>(*program.store, *program.sideWindowController);
    program.fixMouse = std::make_unique<FixMouseService>(*program.store, *program.sideWindowController);
    // The loaders are dereferenced right here, while `appIcon` asks for the shared icon service on
    // each call.
    program.mainWindow = std::make_unique<MainWindowController>(MainCollaborators{
        .store = *program.store,
        .database = Database::shared(),
        .apps = *program.appLoader,
        .folders = *program.folderLoader,
        .listServices = program.listServices,
        .settingsPath = Toolcrate::UserDefaults::standard().filePath(),
        .sharesNearby = true,
        .pictures = installedClipPictures(),
        .appIcon = [](const ClipboardApp& app) { return IconService::shared().icon(app.bundleUrl); },
    });
    MainWindowController& mainWindow = *program.mainWindow;
    // The controller is also the connection's context object, so the connection ends with it and
    // the captured reference is not used afterwards.
    QObject::connect(&mainWindow, &MainWindowController::hideSideWindowRequested, program.sideWindowController.get(),
                     [&sideWindowController = *program.sideWindowController] { sideWindowController.hide(true); });
    // The raw pointer serves both as context and as capture in the next two connections, so
    // neither can call into settings that are gone.
    SettingsManager* settings = program.settings.get();
    QObject::connect(&mainWindow, &MainWindowController::settingsRequested, settings,
                     [settings] { settings->open(Route::settingsGeneral); });
    QObject::connect(&mainWindow, &MainWindowController::collectionSettingsRequested, settings,
                     [settings] { settings->open(Route::settingsFolders); });
    // The sharing manager is made below.
    QObject::connect(&mainWindow, &MainWindowController::peerShareRequested, &mainWindow,
                     [&program](const ClipboardItem& item) { program.peerShare->show(&item); });
    QObject::connect(&mainWindow, &MainWindowController::editRequested, &mainWindow, presentEditor);
    // The memory caches go with the window; the files stay.
    QObject::connect(&mainWindow, &MainWindowController::windowClosed, &mainWindow, [] {
        BookmarkService::shared().clearCache();
        ImageService::shared().clearCache();
        LinkService::shared().clearCache();
    });
    QObject::connect(&mainWindow, &MainWindowController::shown, &mainWindow,
                     [] { CloudDriveManager::shared().refresh(); });
    MainWindowController::install(program.mainWindow.get());

    // Peers see this machine under its host name. The hidden settings keep sharing to one network, or to
    // this machine alone.
    const Toolcrate::UserDefaults defaults = Toolcrate::UserDefaults::standard();
    // The options are moved into the engine factory below, so every adjustment has to happen
    // before that.
    Nearby::EngineOptions nearby{.identityFolder = QDir(Platform::Paths::dataDir()).filePath(u"Nearby"_s),
                                 .displayName = QSysInfo::machineHostName()};
    nearby.interfaceAddress = defaults.object(u"nearbyInterface"_s).toString();
    // Text that is not a number converts to 0 and leaves the engine's own port in place, as does
    // anything out of range. 65535 is the highest port taken; without the upper check 70000 would
    // wrap to 4464 in the cast.
    if (const int port = defaults.object(u"nearbyPort"_s).toInt(); port > 0 && port < 65536)
        nearby.port = quint16(port);
    program.peerShare = std::make_unique<PeerShareManager>(PeerShareManager::Collaborators{
        .makeEngine = PeerShareManager::moduleEngine(std::move(nearby)),
        // The clip writer is assembled after the windows.
        .addItem = [&program](const QString& text) { program.clipboard->addItem(std::nullopt, text); },
    });
    // Takes the manager by dereferencing it, so it has to follow its creation.
    program.peerShareWindow = std::make_unique<PeerShareWindow>(*program.peerShare);
}

} // namespace Clipnest
