// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/app/Program.h"
#include "Clipnest/settings/WindowPresenter.h"

namespace Clipnest
{

void assembleSettings(Program& program)
{
    program.presenter = std::make_unique<WindowPresenter>();
    WindowPresenter::install(program.presenter.get());
}

} // namespace Clipnest
