// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/app/Program.h"
#include "Clipnest/model/PreferenceManager.h"
#include "Clipnest/settings/FileChooser.h"
#include "Clipnest/settings/SettingsManager.h"
#include "Clipnest/settings/WindowPresenter.h"
#include "Toolcrate/foundation/UserDefaults.h"

namespace Clipnest
{

void assembleSettings(Program& program)
{
    program.presenter = std::make_unique<WindowPresenter>();
    WindowPresenter::install(program.presenter.get());
    // The desktop's own file dialogs.
    FileChooser::install(std::make_unique<FileChooser>());
    const PaneServices panes{
        .store = program.store.get(),
        .database = &Database::shared(),
        .folderLoader = program.folderLoader.get(),
    };
    program.settings = std::make_unique<SettingsManager>([&preferences = *program.preferences] { preferences.save(); },
                                                         Toolcrate::UserDefaults::standard().filePath(), panes);
    SettingsManager::install(program.settings.get());
}

} // namespace Clipnest
