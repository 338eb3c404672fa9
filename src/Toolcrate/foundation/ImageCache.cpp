// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImageCache.h"

#include "Toolcrate/foundation/String.h"

#include <QFile>

namespace Toolcrate
{

namespace
{

// Keeps pictures in a disk store under a hash of their URL and fills it from local files or over
// HTTP. Public calls queue their work on one serial queue, and a download's answer arrives on the
// network thread and goes back to that queue before the store is touched. Queued work holds its
// own share of the store, not a pointer to the cache. A store that could not be opened is a null
// pointer, which the queued work tests before use.
std::unique_ptr<Snugstore::Storage> madeStorage()
{
    Snugstore::Options options;
    options.folder = QStringLiteral("Toolcrate.ImageCache");
    auto storage = Snugstore::Storage::make(options);
    return storage ? std::move(*storage) : nullptr;
}

using Storage = std::shared_ptr<Snugstore::Storage>;

/// Stores the bytes when they are a picture; runs on the queue.
tl::expected<void, ImageCache::Error> store(Snugstore::Storage& storage, const QString& key, const QByteArray& bytes)
{
    // Bytes that do not decode, such as an HTML page sent with status 200, end as a success with
    // nothing saved, so a later load of the same URL fetches them again.
    const QImage image = QImage::fromData(bytes);
    if (image.isNull())
        return {};
    return storage.saveImage(image, key);
}

} // namespace

ImageCache::ImageCache(HttpClient& httpClient) : ImageCache(httpClient, madeStorage()) {}

ImageCache::ImageCache(HttpClient& httpClient, std::unique_ptr<Snugstore::Storage> storage)
    : m_httpClient(httpClient), m_storage(std::move(storage)), m_queue(QStringLiteral("ImageCache"))
{}

ImageCache::~ImageCache() = default;

QString ImageCache::key(const QUrl& url)
{
    // The whole encoded URL is hashed, so addresses that differ only in their query or fragment
    // have separate entries.
    return String::sha256(url.toString(QUrl::FullyEncoded));
}

void ImageCache::image(const QUrl& url, std::function<void(tl::expected<std::optional<QImage>, Error>)> done)
{
    // A missing store answers with an empty optional, which callers can tell from the error given
    // for a missing entry.
    m_queue.async([storage = m_storage, url, done = std::move(done)] {
        if (!storage) {
            done(std::optional<QImage>());
            return;
        }
        tl::expected<QImage, Error> image = storage->loadImage(key(url));
        if (!image)
            done(tl::make_unexpected(image.error()));
        else
            done(std::optional<QImage>(std::move(*image)));
    });
}

void ImageCache::load(const QUrl& url, std::function<void(tl::expected<void, Error>)> done)
{
    // The HTTP answer may come after the cache is gone, so the callback takes the queue's door and
    // not the queue. The client is a plain pointer and relies on outliving the cache.
    m_queue.async([storage = m_storage, door = m_queue.door(), client = &m_httpClient, url, done = std::move(done)] {
        const QString entry = key(url);
        // Without a store there is nothing to fill, so that case reports success just as an
        // existing entry does.
        if (!storage || storage->exists(entry)) {
            done({});
            return;
        }
        if (url.isLocalFile()) {
            QFile file(url.toLocalFile());
            if (!file.open(QIODevice::ReadOnly)) {
                done(tl::make_unexpected(Error{Error::Code::fileSystem, file.errorString()}));
                return;
            }
            done(store(*storage, entry, file.readAll()));
            return;
        }
        client->send(HttpClient::Request{url}, [storage, door, entry, done](auto response) mutable {
            door.async([storage, entry, done, response = std::move(response)] {
                // The client passes on any status as a response, so error pages are turned away
                // here: 299 is stored, while 300, 404 and 500 all become notFound. A transport
                // failure has no code of its own and is reported as fileSystem with the client's
                // message.
                if (!response)
                    done(tl::make_unexpected(Error{Error::Code::fileSystem, response.error().message}));
                else if (response->urlResponse.statusCode < 200 || response->urlResponse.statusCode >= 300)
                    done(tl::make_unexpected(
                        Error{Error::Code::notFound, QString::fromLatin1(response->urlResponse.reasonPhrase)}));
                else
                    done(store(*storage, entry, response->data));
            });
        });
    });
}

void ImageCache::loadedImage(const QUrl& url, std::function<void(std::optional<QImage>)> done)
{
    // The download's failure is absorbed: the read that follows finds no entry, and that gives no picture.
    load(url, [storage = m_storage, url, done = std::move(done)](tl::expected<void, Error>) {
        // load calls its completion on the queue, so the store can be read directly here, and no
        // other queued work, such as a remove, can come between the save and this read.
        tl::expected<QImage, Error> image =
            storage ? storage->loadImage(key(url)) : tl::make_unexpected(Error{Error::Code::notFound});
        done(image ? std::optional<QImage>(std::move(*image)) : std::nullopt);
    });
}

void ImageCache::remove(const QUrl& url)
{
    m_queue.async([storage = m_storage, url] {
        // A missing entry is already what was asked for.
        if (storage)
            (void)storage->remove(key(url));
    });
}

} // namespace Toolcrate
