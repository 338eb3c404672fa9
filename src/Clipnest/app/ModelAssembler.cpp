// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/app/Program.h"
#include "Clipnest/model/AppGroupStore.h"
#include "Clipnest/model/AppLoader.h"
#include "Clipnest/model/FolderLoader.h"
#include "Clipnest/model/HotEdgeSettings.h"
#include "Clipnest/model/KeepHistoryService.h"
#include "Clipnest/model/PlainTextSettings.h"
#include "Clipnest/model/PreferenceManager.h"
#include "Clipnest/model/Store.h"
#include "Clipnest/paste/TransformManager.h"
#include "Clipnest/paste/TransformService.h"
#include "Platform/script/Script.h"
#include "Snugstore/Storage.h"
#include "Toolcrate/foundation/UserDefaults.h"

namespace Clipnest
{

// Creates the stored state the other modules read: settings store, clip database, transforms,
// preferences and the loaders over them. Objects are made in dependency order, and those that
// others look up globally are installed as soon as they exist. Some are handed over to their
// install function, while others stay owned by the program, which installs just a pointer. Later
// assemblers rely on all of this being in place.
void assembleModel(Program& program, Database::Options databaseOptions)
{
    program.store = std::make_unique<Store>();
    Store::install(program.store.get());
    // The sync pane's switch sets the store up again with what the settings say now.
    if (!databaseOptions.enablesSync)
        databaseOptions.enablesSync = [&store = *program.store] { return store.preference().enablesSync; };
    // The options are moved from here, so they must not be read below this line. A sync callable
    // supplied by the caller has been kept; otherwise the store's current preference decides.
    Database& database = Database::install(std::make_unique<Database>(std::move(databaseOptions)));
    AppGroupStore::install(std::make_unique<AppGroupStore>(AppGroupStore::defaultSuite()));
    PlainTextSettings::install(std::make_unique<PlainTextSettings>(Toolcrate::UserDefaults::standard()));
    HotEdgeSettings::install(std::make_unique<HotEdgeSettings>(Toolcrate::UserDefaults::standard()));

    // The transforms are paste's, but made here: the settings keep their list, and the panes and windows
    // assembled before paste read it.
    program.transformService = std::make_unique<TransformService>(std::make_unique<Platform::Script>());
    TransformService::install(program.transformService.get());
    // Works on the service by reference, so the service is made first and, being declared earlier
    // in Program, destroyed later.
    program.transforms = std::make_unique<TransformManager>(*program.transformService);
    TransformManager::install(program.transforms.get());
    program.listServices.transformService = program.transformService.get();
    program.listServices.transforms = program.transforms.get();
    // Comes after both the store and the transforms, since it is built from the store and the
    // transform manager's kept list.
    program.preferences = std::make_unique<PreferenceManager>(
        *program.store, program.transforms->keptList(), PreferenceManager::defaultStorage(),
        Toolcrate::UserDefaults::standard(), PreferenceManager::defaultApplicationDirs());
    PreferenceManager::install(program.preferences.get());

    // Opens the same file as the standard defaults, in INI format. The folder loader and history
    // service below borrow it, so it has to exist before them and outlive them.
    program.standardDefaults =
        std::make_unique<QSettings>(Toolcrate::UserDefaults::standard().filePath(), QSettings::IniFormat);
    program.appLoader = std::make_unique<AppLoader>(database);
    program.folderLoader = std::make_unique<FolderLoader>(database, *program.standardDefaults);
    program.keepHistory = std::make_unique<KeepHistoryService>(
        database, *program.standardDefaults, [&store = *program.store] { return store.preference().keepPeriod; });
}

} // namespace Clipnest
