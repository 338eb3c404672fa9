// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileThumbnailService.h"

#include "Clipnest/enrichment/IconService.h"
#include "Clipnest/enrichment/ScreenScale.h"
#include "Platform/thumbnails/Thumbnailer.h"
#include "Toolcrate/foundation/Url.h"

namespace Clipnest
{

// Makes file previews on the service's queue and delivers them on the main thread, with the file's
// icon standing in when there is no thumbnail. `cachedThumbnail` answers from the cache or calls
// `thumbnail` and keeps its result.
void FileThumbnailService::thumbnail(const QUrl& fileUrl, QSize points, Completion done)
{
    const qreal scale = mainScreenScale(2.0);
    // At a scale of 2, 64 by 64 points ask for 128 by 128 pixels.
    const QSize pixels = points * scale;
    m_queue.async([fileUrl, pixels, points, done = std::move(done)] {
        std::optional<QImage> image;
        if (fileUrl.isLocalFile())
            image = Platform::Thumbnailer::thumbnail(fileUrl.toLocalFile(), pixels);
        Platform::DispatchQueue::main().async([fileUrl, points, image = std::move(image), done] {
            // Icons come from the theme and become pixels on the main thread only.
            done(image ? *image : IconService::shared().fileIcon(fileUrl).pixmap(points).toImage());
        });
    });
}

void FileThumbnailService::cachedThumbnail(const QUrl& fileUrl, QSize points, Completion done)
{
    const QString key = Toolcrate::Url::absoluteString(fileUrl);
    if (std::optional<QImage> hit = m_thumbnailCache.value(key)) {
        // A hit is posted as well, so `done` runs on the main thread either way.
        Platform::DispatchQueue::main().async([hit = *hit, done = std::move(done)] { done(hit); });
        return;
    }
    // The callback holds `this`, so the service must outlive the request.
    thumbnail(fileUrl, points, [this, key, done = std::move(done)](QImage image) {
        m_thumbnailCache.setValue(image, key);
        done(std::move(image));
    });
}

} // namespace Clipnest
