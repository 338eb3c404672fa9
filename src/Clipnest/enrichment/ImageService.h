// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/ItemContent.h"
#include "Platform/base/DispatchQueue.h"
#include "Platform/base/ServiceSlot.h"
#include "Snugstore/LRUCache.h"

#include <QByteArray>
#include <QImage>
#include <QSet>
#include <QSize>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace Snugstore
{
class Storage;
}

namespace Clipnest
{

class CloudDriveService;
struct ClipboardItem;

/// Keeps the picture of each image clip as "<clip id>.png" in the local "Images" folder, or in the synced one
/// when the user turned that on and a synced folder is chosen. Lookups search the synced folder first, then
/// the local one, then the local file named like the clip's recorded file. Runs on its serial queue
/// "ImageService"; the calls below wait for it. Borrows the cloud service, owns the local store.
class ImageService : public Platform::ServiceSlot<ImageService>
{
public:
    static constexpr int thumbnailPoints = 234;

    ImageService();
    /// `local` may be none (its creation failed). `useCloudDrive` reads the user's setting afresh each time.
    ImageService(std::unique_ptr<Snugstore::Storage> local, CloudDriveService& cloud,
                 std::function<bool()> useCloudDrive);
    ~ImageService();

    /// The file name of a clip's picture: the id's upper-case text and ".png".
    static QString fileName(const QUuid& id);

    bool usesCloudDrive() const;
    /// Writes the picture as PNG and returns its file; none when it could not be encoded or written, so the
    /// clip records no file that is not there.
    std::optional<QUrl> save(const QImage& image, const QUuid& id);
    /// The same off the caller's thread; `done` runs on the service's queue.
    void save(const QImage& image, const QUuid& id, std::function<void(std::optional<QUrl>)> done);

    std::optional<QByteArray> imageData(const ItemContent::Image& image);
    std::optional<QUrl> imageFileUrl(const ItemContent::Image& image);
    /// The picture decoded at most `points` large on the main screen.
    std::optional<QImage> thumbnail(const ItemContent::Image& image, QSize points);
    /// The list cell's picture through a memory cache of the last 6 clips.
    std::optional<QImage> cachedThumbnail(const ClipboardItem& item, const ItemContent::Image& image);

    /// Removes from the folder in use every file that is not named in `keep` (the pictures of the clips that
    /// stay and, locally, the link previews of the links that stay), and empties its memory cache.
    void removeAll(const QSet<QString>& keep);
    /// Empties the local store's memory cache.
    void clearCache();

private:
    /// The stores holding the picture, in search order, with the file name to use in each.
    std::vector<std::pair<Snugstore::Storage*, QString>> places(const ItemContent::Image& image) const;

    std::unique_ptr<Snugstore::Storage> m_local;
    CloudDriveService& m_cloud;
    std::function<bool()> m_useCloudDrive;
    Snugstore::LRUCache<QString, QImage> m_thumbnailCache{Snugstore::LRUCache<QString, QImage>::noLimit, 6};
    Platform::DispatchQueue m_queue{QStringLiteral("ImageService")};
};

} // namespace Clipnest
