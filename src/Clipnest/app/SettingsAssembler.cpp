// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/app/Program.h"
#include "Clipnest/model/PreferenceManager.h"
#include "Clipnest/settings/SettingsManager.h"
#include "Clipnest/settings/WindowPresenter.h"
#include "Toolcrate/foundation/UserDefaults.h"

namespace Clipnest
{

void assembleSettings(Program& program)
{
    program.presenter = std::make_unique<WindowPresenter>();
    WindowPresenter::install(program.presenter.get());
    program.settings = std::make_unique<SettingsManager>([&preferences = *program.preferences] { preferences.save(); },
                                                         Toolcrate::UserDefaults::standard().filePath());
    SettingsManager::install(program.settings.get());
}

} // namespace Clipnest
