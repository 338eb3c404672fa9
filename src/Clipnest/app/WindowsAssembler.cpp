// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/app/Program.h"
#include "Clipnest/model/Store.h"
#include "Clipnest/windows/CompactManager.h"

namespace Clipnest
{

void assembleWindows(Program& program)
{
    program.compact = std::make_unique<CompactManager>(*program.store);
    CompactManager::install(program.compact.get());
}

} // namespace Clipnest
