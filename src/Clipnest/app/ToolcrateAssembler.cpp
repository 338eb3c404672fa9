// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/app/Program.h"
#include "Toolcrate/interface/Toaster.h"

namespace Clipnest
{

void assembleToolcrate(Program&)
{
    Toolcrate::Toaster::install(std::make_unique<Toolcrate::Toaster>());
}

} // namespace Clipnest
