// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/app/Program.h"
#include "Clipnest/enrichment/BookmarkService.h"
#include "Clipnest/enrichment/ImageService.h"
#include "Clipnest/enrichment/LinkService.h"
#include "Clipnest/model/AppLoader.h"
#include "Clipnest/model/FolderLoader.h"
#include "Clipnest/model/Store.h"
#include "Clipnest/settings/SettingsManager.h"
#include "Clipnest/windows/CompactManager.h"
#include "Clipnest/windows/HotEdgeService.h"
#include "Clipnest/windows/MainManager.h"
#include "Toolcrate/foundation/UserDefaults.h"

namespace Clipnest
{

void assembleWindows(Program& program)
{
    program.compact = std::make_unique<CompactManager>(*program.store);
    CompactManager::install(program.compact.get());
    // Both start with the launch's setup.
    program.hotEdge = std::make_unique<HotEdgeService>(*program.store, *program.compact);
    program.fixMouse = std::make_unique<FixMouseService>(*program.store, *program.compact);
    program.mainWindow = std::make_unique<MainManager>(MainCollaborators{
        .store = *program.store,
        .database = Database::shared(),
        .apps = *program.appLoader,
        .folders = *program.folderLoader,
        .settingsPath = Toolcrate::UserDefaults::standard().filePath(),
        .hideSideWindow = [&compact = *program.compact] { compact.hide(true); },
        .openSettings = [&settings = *program.settings] { settings.open(Route::settingsGeneral); },
        // The memory caches go with the window; the files stay.
        .clearCaches =
            [] {
                BookmarkService::shared().clearCache();
                ImageService::shared().clearCache();
                LinkService::shared().clearCache();
            },
        .pictures = ClipPictures::fromServices(),
    });
    MainManager::install(program.mainWindow.get());
}

} // namespace Clipnest
