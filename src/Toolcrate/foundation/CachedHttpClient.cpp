// SPDX-License-Identifier: GPL-3.0-or-later
#include "CachedHttpClient.h"

namespace Toolcrate
{

namespace
{

// Answers from a disk store when it can and from the HTTP client otherwise. run() holds the shared
// path of lookup, request and finish, and data() supplies only the lookup and finishing steps. The
// store is touched on the serial queue alone, before the request and again after the answer. When
// a store cannot be made, the error is dropped here and the null result turns caching off.
std::unique_ptr<Snugstore::Storage> madeStorage(const QString& folder)
{
    Snugstore::Options options;
    options.folder = folder;
    auto storage = Snugstore::Storage::make(options);
    return storage ? std::move(*storage) : nullptr;
}

} // namespace

HttpClient::Cached::Cached(HttpClient& httpClient, std::unique_ptr<Snugstore::Storage> storage)
    : m_httpClient(httpClient), m_storage(std::move(storage)), m_queue(QStringLiteral("HttpClient.Cached"))
{}

HttpClient::Cached::Cached(HttpClient& httpClient, const QString& folder) : Cached(httpClient, madeStorage(folder)) {}

HttpClient::Cached::~Cached() = default;

bool HttpClient::Cached::hasStorage() const
{
    return m_storage != nullptr;
}

bool HttpClient::Cached::isSuccess(const UrlResponse& response)
{
    return response.statusCode >= 200 && response.statusCode < 300;
}

void HttpClient::Cached::data(const Request& request, const QString& key, Expiry expiry,
                              std::function<void(QByteArray)> done)
{
    run(
        request,
        [key, expiry, done](Snugstore::Storage& storage) {
            // Any storage error counts as a miss, not just an absent entry, so control goes on to
            // the request.
            tl::expected<QByteArray, Snugstore::StorageError> cached = storage.loadData(key, expiry);
            if (!cached)
                return false;
            done(std::move(*cached));
            return true;
        },
        [key, done](Snugstore::Storage* storage, const tl::expected<Response, Error>& response) {
            if (!response) {
                done({});
                return;
            }
            // A body with another status, say 404, skips the save but still reaches the caller.
            // Only a failed save after a 2xx answer turns a fetched body into empty bytes.
            if (storage && isSuccess(response->urlResponse) && !storage->saveData(response->data, key)) {
                done({});
                return;
            }
            done(response->data);
        });
}

void HttpClient::Cached::run(const Request& request, std::function<bool(Snugstore::Storage&)> fromCache,
                             std::function<void(Snugstore::Storage*, const tl::expected<Response, Error>&)> finish)
{
    // The task captures a share of the store and the queue's door rather than this, so it does not
    // depend on the cache object still existing. The client is held as a bare pointer and gets no
    // such protection.
    m_queue.async([storage = m_storage, door = m_queue.door(), client = &m_httpClient, request,
                   fromCache = std::move(fromCache), finish = std::move(finish)]() mutable {
        if (storage && fromCache(*storage))
            return;
        client->send(request,
                     [storage, door, finish = std::move(finish)](tl::expected<Response, Error> response) mutable {
                         // Whatever thread the client answers on, the door brings finish back to
                         // the queue, so a save cannot run beside another task's lookup.
                         door.async([storage, finish = std::move(finish), response = std::move(response)] {
                             finish(storage.get(), response);
                         });
                     });
    });
}

} // namespace Toolcrate
