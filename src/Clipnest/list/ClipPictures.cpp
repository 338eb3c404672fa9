// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClipPictures.h"

#include "Clipnest/enrichment/FileThumbnailService.h"
#include "Clipnest/enrichment/IconService.h"
#include "Clipnest/enrichment/ImageService.h"
#include "Clipnest/enrichment/LinkService.h"
#include "Clipnest/model/ClipboardItem.h"
#include "Platform/base/DispatchQueue.h"

#include <QGuiApplication>
#include <QIcon>

namespace Clipnest
{

namespace
{

/// The image and link services answer on their own queues but make their callers wait, so the list asks
/// them from a queue of its own.
Platform::DispatchQueue& pictureQueue()
{
    // Created on first use and shared by every ClipPictures, so all image and link requests go
    // through this one queue.
    static Platform::DispatchQueue queue(QStringLiteral("ClipPictures"));
    return queue;
}

// Runs decode on the picture queue, then hands its image to done on the main thread, where the
// list model lives.
void decodeThen(std::function<QImage()> decode, ClipPictures::Done done)
{
    pictureQueue().async([decode = std::move(decode), done = std::move(done)]() mutable {
        QImage image = decode();
        Platform::DispatchQueue::main().async(
            [done = std::move(done), image = std::move(image)]() mutable { done(std::move(image)); });
    });
}

} // namespace

// The returned functions hold the services by reference, so the services must outlive every copy
// of them.
ClipPictures ClipPictures::fromServices(ImageService& images, LinkService& links, FileThumbnailService& thumbnails,
                                        IconService& icons)
{
    ClipPictures pictures;
    pictures.picture = [&images, &links, &thumbnails](const ClipboardItem& item, QSize size, Done done) {
        const ItemContent& content = item.itemContent;
        if (const auto* image = content.as<ItemContent::Image>()) {
            // The record and its image are copied into the task, because the caller's references
            // may be gone when the queue gets to it. A missing thumbnail becomes a null image, so
            // done is still called.
            decodeThen(
                [&images, item, image = *image] { return images.cachedThumbnail(item, image).value_or(QImage()); },
                std::move(done));
        } else if (const auto* link = content.as<ItemContent::Link>()) {
            decodeThen([&links, url = link->url] { return links.cachedThumbnail(url).value_or(QImage()); },
                       std::move(done));
        } else if (const auto* file = content.as<ItemContent::File>()) {
            thumbnails.cachedThumbnail(file->url, size, std::move(done));
        } else if (const auto* files = content.as<ItemContent::MultipleFiles>(); files && !files->urls.isEmpty()) {
            // Several files are shown by the first one's thumbnail; an empty list falls through to
            // the null image below.
            thumbnails.cachedThumbnail(files->urls.first(), size, std::move(done));
        } else {
            // Here done runs at once, inside the caller's own call.
            done(QImage());
        }
    };
    pictures.appIcon = [&icons](const ClipboardItem& item, int side) {
        // The side is in logical pixels: 16 at a ratio of 2 asks for an icon of up to 32 by 32
        // device pixels. Without an application object the ratio is 1.
        const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
        return icons.icon(item.appUrl).pixmap(QSize(side, side), ratio).toImage();
    };
    return pictures;
}

} // namespace Clipnest
