// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/app/Program.h"
#include "Toolcrate/foundation/UserDefaults.h"
#include "Toolcrate/interface/ReviewManager.h"
#include "Toolcrate/interface/StoreReview.h"
#include "Toolcrate/interface/Toaster.h"

namespace Clipnest
{

// Installs the toaster first, then the review manager, which receives the standard user defaults
// and a callback, so the review request runs only when that callback is called.
void assembleToolcrate(Program&)
{
    Toolcrate::Toaster::install(std::make_unique<Toolcrate::Toaster>());
    Toolcrate::ReviewManager::install(std::make_unique<Toolcrate::ReviewManager>(
        Toolcrate::UserDefaults::standard(), [] { Toolcrate::StoreReview::requestReview(); }));
}

} // namespace Clipnest
