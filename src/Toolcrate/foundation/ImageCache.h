// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Snugstore/Storage.h"
#include "Toolcrate/foundation/GuardedQueue.h"
#include "Toolcrate/foundation/HttpClient.h"

#include <QImage>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace Toolcrate
{

/// Remote and local pictures kept in a disk object store under the SHA-256 of their URL's text, so a picture
/// is downloaded once and read from disk afterwards; entries never expire. Stored as PNG.
///
/// The store is used on the cache's own serial queue only, where every completion runs. Borrows the HTTP
/// client, which must outlive the cache; a completion still on its way when the cache goes is dropped.
class ImageCache
{
public:
    using Error = Snugstore::StorageError;

    /// The store in the folder "Toolcrate.ImageCache" of the data folder; without one every call finds
    /// nothing and stores nothing.
    explicit ImageCache(HttpClient& httpClient);
    ImageCache(HttpClient& httpClient, std::unique_ptr<Snugstore::Storage> storage);
    ~ImageCache();
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    static QString key(const QUrl& url);
    bool hasStorage() const { return m_storage != nullptr; }

    /// The stored picture; none without a store, an error when there is no entry or it does not decode.
    void image(const QUrl& url, std::function<void(tl::expected<std::optional<QImage>, Error>)> done);
    /// Makes sure the URL's picture is stored: an existing entry is kept however old; bytes that are no
    /// picture store nothing and are no error. A failed read or save is.
    void load(const QUrl& url, std::function<void(tl::expected<void, Error>)> done);
    /// Downloads when needed, then reads: what a view asks for; any failure gives no picture.
    void loadedImage(const QUrl& url, std::function<void(std::optional<QImage>)> done);
    void remove(const QUrl& url);

private:
    HttpClient& m_httpClient;
    std::shared_ptr<Snugstore::Storage> m_storage;
    GuardedQueue m_queue;
};

} // namespace Toolcrate
