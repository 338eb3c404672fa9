// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/store/Store.h"

/// The entities of the clip store "Clipnest2.sqlite" and the migrations that build its tables.
namespace Clipnest::StoreSchema
{

/// "Clipnest2.sqlite"
QString fileName();
Platform::StoreModel model();

} // namespace Clipnest::StoreSchema
