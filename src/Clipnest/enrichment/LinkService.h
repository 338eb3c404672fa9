// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/base/DispatchQueue.h"
#include "Platform/base/ServiceSlot.h"
#include "Snugstore/LRUCache.h"
#include "Toolcrate/foundation/HttpClient.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace Snugstore
{
class Storage;
}

namespace Clipnest
{

struct StoredClip;
struct ClipboardItem;

/// Gives link clips the title and preview picture of their page. The page's head is fetched (no script runs,
/// nothing else loads), the picture is stored once per link in the "Images" folder under the SHA-256 of the
/// link's text, and the clip's stored object gets the title and the picture's file. Fetches are bounded in
/// time, size and redirects and carry no cookies or credentials.
///
/// Runs on its serial queue "LinkService"; network waits do not hold it, so several fetches run at once.
/// Owns its image store and its HTTP client.
class LinkService : public Platform::ServiceSlot<LinkService>
{
public:
    struct Result
    {
        std::optional<QString> title;
        std::optional<QUrl> imageFileUrl;
        friend bool operator==(const Result&, const Result&) = default;
    };

    struct Limits
    {
        /// For the whole fetch, page and picture together.
        std::chrono::milliseconds timeout = std::chrono::seconds(10);
        qint64 maxPageBytes = 4 * 1024 * 1024;
        qint64 maxImageBytes = 8 * 1024 * 1024;
        int maxRedirects = 5;
    };

    /// Runs a change on a clip's stored object on the store's queue; skips it when the object is gone.
    using ManagedItemWriter = std::function<void(const ClipboardItem&, std::function<void(StoredClip&)>)>;
    /// The addresses a host name stands for, in the order to try them; empty when it does not resolve.
    using HostResolver = std::function<QStringList(const QString& host)>;

    /// The preview pictures on disk; used on the service's queue only.
    class LinkStorage
    {
    public:
        explicit LinkStorage(std::unique_ptr<Snugstore::Storage> storage);
        ~LinkStorage();
        /// The file of the link's picture when it exists.
        std::optional<QUrl> imageFileUrl(const QUrl& link) const;
        /// Whether the picture is now on disk.
        bool saveImage(const QImage& image, const QUrl& link);
        void clearCache();
        bool hasStorage() const { return m_storage != nullptr; }

    private:
        std::unique_ptr<Snugstore::Storage> m_storage;
    };

    static constexpr int thumbnailPoints = 234;
    /// A hidden setting, off unless set: whether previews may be fetched from this machine and private networks
    /// (for tests that serve pages on 127.0.0.1). Read when the service is made.
    static const QString allowsPrivateAddressesKey;

    /// The real store ("Images" in the data folder), default limits, and the program's database.
    LinkService();
    /// `storage` may be none (its creation failed): titles are still fetched, no picture is kept. Without a
    /// `resolver`, names are looked up in the system's resolver.
    LinkService(std::unique_ptr<Snugstore::Storage> storage, Limits limits, ManagedItemWriter writer,
                HostResolver resolver = {});
    ~LinkService();

    /// The "Images" store with its memory cache bounded to 10, or none when it cannot be made.
    static std::unique_ptr<Snugstore::Storage> makeImagesStorage();

    /// The page's title and the stored picture; none when the page cannot be fetched or its picture fails to
    /// load. `done` runs once, on the service's queue.
    void fetch(const QUrl& link, std::function<void(std::optional<Result>)> done);
    /// Fetches and writes title, picture file and link into the clip's stored object; nothing when the fetch
    /// fails. `done` runs on the service's queue afterwards.
    void updateItem(const ClipboardItem& item, const QUrl& link, std::function<void()> done = {});
    /// The stored picture decoded at the list cell's size; none without one.
    std::optional<QImage> thumbnail(const QUrl& link);
    /// The same through a memory cache of the last 6.
    std::optional<QImage> cachedThumbnail(const QUrl& link);
    /// Empties the picture store's memory cache.
    void clearCache();

    std::optional<QUrl> imageFileUrl(const QUrl& link);

private:
    struct Fetch;
    void fetchMetadata(const std::shared_ptr<Fetch>& fetch);
    void loadImage(const std::shared_ptr<Fetch>& fetch, const QUrl& imageUrl);
    /// The address the link's host is asked at, when it may be asked: on the open internet, unless the hidden
    /// setting allows more. The request goes to this address, so the name is resolved once, here.
    std::optional<QString> reachableAddress(const QUrl& url) const;
    /// Sends `request` on the queue when its target may be reached, follows up to `redirectsLeft` redirects the
    /// same way, and hands `done` a successful answer within `cap` bytes, or none.
    void send(const std::shared_ptr<Fetch>& fetch, Toolcrate::HttpClient::Request request, qint64 cap,
              int redirectsLeft, std::function<void(std::optional<Toolcrate::HttpClient::Response>)> done);
    /// One step of a fetch: asks for `url` within `cap` bytes and hands the answer to `then`; without one, the
    /// fetch ends with no result.
    void fetchStep(const std::shared_ptr<Fetch>& fetch, const QUrl& url, const QByteArray& accept, qint64 cap,
                   std::function<void(Toolcrate::HttpClient::Response)> then);

    Limits m_limits;
    ManagedItemWriter m_writer;
    HostResolver m_resolver;
    LinkStorage m_linkStorage;
    bool m_allowsPrivateAddresses = false;
    Snugstore::LRUCache<QString, QImage> m_thumbnailCache{Snugstore::LRUCache<QString, QImage>::noLimit, 6};
    std::atomic_bool m_isClosing{false};
    Platform::DispatchQueue m_queue{QStringLiteral("LinkService")};
    // Its completions post to the queue, so it goes first (see the destructor).
    std::unique_ptr<Toolcrate::HttpClient> m_client;
};

} // namespace Clipnest
