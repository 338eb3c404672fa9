// SPDX-License-Identifier: GPL-3.0-or-later
#include "PreviewServices.h"

#include "Clipnest/enrichment/BookmarkService.h"
#include "Clipnest/enrichment/IconService.h"
#include "Clipnest/enrichment/ImageService.h"
#include "Clipnest/model/Database.h"

namespace Clipnest
{

namespace
{

// Collects the shared services into one struct, leaving null for those not installed;
// isInstalled() is asked first, so shared() is not called for them.
template <typename T> T* installed()
{
    return T::isInstalled() ? &T::shared() : nullptr;
}

} // namespace

PreviewServices PreviewServices::fromShared()
{
    // The values are matched by position, so their order must follow the struct's fields.
    return {installed<Database>(), installed<ImageService>(), installed<BookmarkService>(), installed<IconService>()};
}

} // namespace Clipnest
