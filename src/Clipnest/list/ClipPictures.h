// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/preview/PreviewServices.h"

#include <QImage>
#include <QSize>

#include <functional>

namespace Clipnest
{

class IconService;
class ImageService;
class LinkService;
class FileThumbnailService;
struct ClipboardItem;

/// Where a clip list gets the pictures of its cells. The content picture (an image's thumbnail, a link's
/// image, a file's thumbnail) is decoded off the main thread at the cell's size; the source application's
/// icon comes from the icon theme on the main thread. Either may be empty: cells then show their kind's
/// symbol.
struct ClipPictures
{
    using Done = std::function<void(QImage)>;

    /// Called on the main thread; `done` runs on the main thread, with a null image when there is none.
    std::function<void(const ClipboardItem& item, QSize size, Done done)> picture;
    /// Called on the main thread, once per application a list shows.
    std::function<QImage(const ClipboardItem& item, int side)> appIcon;
    /// What the list's previews read their clips through.
    PreviewServices previews = {};

    /// The pictures of these enrichment services, which outlive every list that shows them.
    static ClipPictures fromServices(ImageService& images, LinkService& links, FileThumbnailService& thumbnails,
                                     IconService& icons);
};

} // namespace Clipnest
