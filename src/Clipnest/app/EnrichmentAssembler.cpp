// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/app/Program.h"
#include "Clipnest/enrichment/BarcodeService.h"
#include "Clipnest/enrichment/BookmarkService.h"
#include "Clipnest/enrichment/CloudDriveService.h"
#include "Clipnest/enrichment/FileThumbnailService.h"
#include "Clipnest/enrichment/HostService.h"
#include "Clipnest/enrichment/IconService.h"
#include "Clipnest/enrichment/ImageService.h"
#include "Clipnest/enrichment/ItemMetaService.h"
#include "Clipnest/enrichment/LinkService.h"
#include "Clipnest/enrichment/VisionService.h"

namespace Clipnest
{

void assembleEnrichment(Program& program)
{
    // Enrichment finishes on queues of its own, after any caller has gone: these live until the process ends.
    CloudDriveService::install(std::make_unique<CloudDriveService>());
    LinkService::install(std::make_unique<LinkService>());
    ImageService::install(std::make_unique<ImageService>());
    ItemMetaService::install(std::make_unique<ItemMetaService>());
    BookmarkService::install(std::make_unique<BookmarkService>());
    program.listServices.images = &ImageService::shared();
    program.listServices.bookmarks = &BookmarkService::shared();
    VisionService::install(std::make_unique<VisionService>());
    BarcodeService::install(std::make_unique<BarcodeService>());
    HostService::install(std::make_unique<HostService>());
    IconService::install(std::make_unique<IconService>());
    FileThumbnailService::install(std::make_unique<FileThumbnailService>());
    // Clearing the history also empties the picture folder of what no remaining clip shows.
    Database::shared().setImageCleaner([](const QSet<QString>& keep) { ImageService::shared().removeAll(keep); });
}

} // namespace Clipnest
