// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImageService.h"

#include "Clipnest/enrichment/CloudDriveService.h"
#include "Clipnest/enrichment/LinkService.h"
#include "Clipnest/enrichment/ScreenScale.h"
#include "Clipnest/model/AppGroupStore.h"
#include "Clipnest/model/ClipFiles.h"
#include "Clipnest/model/ClipboardItem.h"
#include "Platform/base/Log.h"
#include "Platform/thumbnails/Thumbnailer.h"
#include "Snugstore/Storage.h"

using namespace Qt::StringLiterals;

namespace Clipnest
{

// Stores, finds and deletes clip pictures, with the file work done in blocks on `m_queue`. Writing
// and clean-up use one store: the synced one when it is in use and available, else the local one.
// Reading goes through `places`, which lists candidates from both stores whatever the setting says
// now, and callers start from the front of that list. The thumbnail cache sits before all this and
// is consulted on the caller's thread.
ImageService::ImageService()
    : ImageService(LinkService::makeImagesStorage(), CloudDriveService::shared(),
                   [] { return AppGroupStore::shared().useCloudDrive(); })
{}

ImageService::ImageService(std::unique_ptr<Snugstore::Storage> local, CloudDriveService& cloud,
                           std::function<bool()> useCloudDrive)
    : m_local(std::move(local)), m_cloud(cloud), m_useCloudDrive(std::move(useCloudDrive))
{}

ImageService::~ImageService() = default;

QString ImageService::fileName(const QUuid& id)
{
    return ClipFiles::imageFileName(id);
}

// Without a chosen folder the setting is not even read. True does not promise a store, so callers
// still check `m_cloud.storage()` for null.
bool ImageService::usesCloudDrive() const
{
    return m_cloud.hasSyncFolder() && m_useCloudDrive();
}

std::optional<QUrl> ImageService::save(const QImage& image, const QUuid& id)
{
    return m_queue.syncResult([&]() -> std::optional<QUrl> {
        if (image.isNull() || id.isNull())
            return std::nullopt;
        // The local store also takes over when the synced one is in use but gives no storage, so
        // the picture is still kept.
        Snugstore::Storage* storage = usesCloudDrive() ? m_cloud.storage() : nullptr;
        if (!storage)
            storage = m_local.get();
        if (!storage)
            return std::nullopt;
        const QString key = fileName(id);
        // The clip is kept without its picture file; the log says why it shows none.
        if (const auto saved = storage->saveImage(image, key); !saved) {
            qCWarning(Platform::Log::enrichment).noquote()
                << u"A clip's picture could not be saved (%1)"_s.arg(saved.error().message);
            return std::nullopt;
        }
        // Clip pictures are read back from their files at the size shown; the full picture the store keeps
        // in memory after a save would only hold a capture's pixels (ten of them, whatever their size).
        storage->cache().removeValue(key);
        return QUrl::fromLocalFile(storage->fileUrl(key));
    });
}

void ImageService::save(const QImage& image, const QUuid& id, std::function<void(std::optional<QUrl>)> done)
{
    // The block holds its own `QImage`, which shares the pixels until one side changes them, so
    // the caller may drop its copy at once.
    m_queue.async([this, image, id, done = std::move(done)] { done(save(image, id)); });
}

// The synced store is searched even while the user has it turned off, so pictures saved there
// earlier are still found. Call it on `m_queue`, as the methods below do; the returned pointers
// are borrowed.
std::vector<std::pair<Snugstore::Storage*, QString>> ImageService::places(const ItemContent::Image& image) const
{
    std::vector<std::pair<Snugstore::Storage*, QString>> found;
    const QString key = fileName(image.id);
    if (Snugstore::Storage* cloud = m_cloud.storage(); cloud && cloud->exists(key))
        found.emplace_back(cloud, key);
    if (m_local && m_local->exists(key))
        found.emplace_back(m_local.get(), key);
    if (m_local && image.imageFileUrl) {
        // Only the last component of the recorded file counts, and only inside the local folder.
        const QString name = image.imageFileUrl->fileName();
        // A recorded name equal to `key` was already looked up above; without this test the same
        // local file would be listed twice.
        if (!name.isEmpty() && name != key && m_local->exists(name))
            found.emplace_back(m_local.get(), name);
    }
    return found;
}

std::optional<QByteArray> ImageService::imageData(const ItemContent::Image& image)
{
    return m_queue.syncResult([&]() -> std::optional<QByteArray> {
        // A copy that exists but cannot be read does not end the search; the next place gets its
        // turn.
        for (const auto& [storage, key] : places(image)) {
            if (auto bytes = storage->loadData(key))
                return *bytes;
        }
        return std::nullopt;
    });
}

std::optional<QUrl> ImageService::imageFileUrl(const ItemContent::Image& image)
{
    return m_queue.syncResult([&]() -> std::optional<QUrl> {
        const auto found = places(image);
        if (found.empty())
            return std::nullopt;
        return QUrl::fromLocalFile(found.front().first->fileUrl(found.front().second));
    });
}

std::optional<QImage> ImageService::thumbnail(const ItemContent::Image& image, QSize points)
{
    // The longer side sets the limit: 234 x 234 points at scale 2 give 468 pixels, and 100 x 60 at
    // scale 1.5 give 150.
    const int pixels = qRound(std::max(points.width(), points.height()) * mainScreenScale(1.0));
    return m_queue.syncResult([&]() -> std::optional<QImage> {
        for (const auto& [storage, key] : places(image)) {
            if (auto small = Platform::Thumbnailer::downsampled(storage->fileUrl(key), pixels))
                return small;
        }
        return std::nullopt;
    });
}

std::optional<QImage> ImageService::cachedThumbnail(const ClipboardItem& item, const ItemContent::Image& image)
{
    // The key is the clip's id, not the picture's. A miss is not stored, so a picture that appears
    // later is found by the next call.
    const QString key = ClipFiles::idText(item.id);
    if (std::optional<QImage> hit = m_thumbnailCache.value(key))
        return hit;
    std::optional<QImage> small = thumbnail(image, QSize(thumbnailPoints, thumbnailPoints));
    if (small)
        m_thumbnailCache.setValue(*small, key);
    return small;
}

// The names in `keep` must match the file names exactly, and an empty set keeps nothing. Files in
// the store that is not in use stay where they are.
void ImageService::removeAll(const QSet<QString>& keep)
{
    m_queue.sync([&] {
        Snugstore::Storage* storage = usesCloudDrive() ? m_cloud.storage() : nullptr;
        if (!storage)
            storage = m_local.get();
        if (!storage)
            return;
        // A file that cannot be removed now is tried again at the next clean-up.
        (void)storage->removeFiles([&keep](const Snugstore::File& file) -> tl::expected<bool, Snugstore::StorageError> {
            return !keep.contains(file.name);
        });
        storage->cache().removeAll();
    });
}

void ImageService::clearCache()
{
    m_queue.async([this] {
        if (m_local)
            m_local->cache().removeAll();
    });
}

} // namespace Clipnest
