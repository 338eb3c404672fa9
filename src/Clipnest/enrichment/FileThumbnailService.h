// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/base/DispatchQueue.h"
#include "Platform/base/ServiceSlot.h"
#include "Snugstore/LRUCache.h"

#include <QImage>
#include <QSize>
#include <QUrl>

#include <functional>

namespace Clipnest
{

/// Thumbnails of files for the clip list: pictures decoded small, other files from the desktop's shared
/// thumbnail cache, else the file's icon. Decoding runs on its serial queue "FileThumbnailService"; results arrive
/// on the main queue.
class FileThumbnailService : public Platform::ServiceSlot<FileThumbnailService>
{
public:
    using Completion = std::function<void(QImage)>;

    /// A picture of the file at most `points` large on the main screen (scale 2 without one); never fails.
    void thumbnail(const QUrl& fileUrl, QSize points, Completion done);
    /// The same through a cache of the last 6 by the URL's text; the size is not part of the key.
    void cachedThumbnail(const QUrl& fileUrl, QSize points, Completion done);

private:
    Snugstore::LRUCache<QString, QImage> m_thumbnailCache{Snugstore::LRUCache<QString, QImage>::noLimit, 6};
    Platform::DispatchQueue m_queue{QStringLiteral("FileThumbnailService")};
};

} // namespace Clipnest
