// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/paste/CopySources.h"

namespace Clipnest
{

class BookmarkService;
class Database;
class ImageService;
class ItemMetaService;

/// The writers' view of what the capture kept of each clip: the raw bytes per type, the picture, the file
/// bookmarks, and the rich text in the store. Borrows the services, which outlive every write.
CopySources storedClipSources(ItemMetaService& meta, ImageService& images, BookmarkService& bookmarks,
                              Database& database);

} // namespace Clipnest
