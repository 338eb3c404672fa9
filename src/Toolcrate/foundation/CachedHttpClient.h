// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Snugstore/Storage.h"
#include "Toolcrate/foundation/GuardedQueue.h"
#include "Toolcrate/foundation/HttpClient.h"

#include <exception>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

namespace Toolcrate
{

/// A disk object store in front of an `HttpClient`: a body, or a value decoded from JSON, is looked up under
/// the caller's key first and fetched and stored only when the store has no entry young enough. Only answers
/// with a 2xx status are stored, so a passing error page never stands in for the real body.
///
/// Every use of the store happens on the cache's own serial queue, where the completions run too. Borrows the
/// client, which must outlive the cache; completions still pending when the cache goes are dropped.
class HttpClient::Cached
{
public:
    using Expiry = Snugstore::Storage::Expiry;

    /// Without a store (null) the cache is bypassed: every call fetches and nothing is saved.
    Cached(HttpClient& httpClient, std::unique_ptr<Snugstore::Storage> storage);
    /// Makes its own store from the default options with `folder` as the folder name.
    Cached(HttpClient& httpClient, const QString& folder);
    ~Cached();
    Cached(const Cached&) = delete;
    Cached& operator=(const Cached&) = delete;

    bool hasStorage() const;

    /// The body under `key`, or fetched; empty bytes when anything fails, a failed save included.
    void data(const Request& request, const QString& key, Expiry expiry, std::function<void(QByteArray)> done);

    /// The value under `key`, or fetched and decoded from JSON whatever the status; fetch and decode failures
    /// reach `done`, cache failures never do. T converts to and from nlohmann::json.
    template <typename T>
    void value(const Request& request, const QString& key, Expiry expiry,
               std::function<void(tl::expected<T, Error>)> done)
    {
        run(
            request,
            [key, expiry, done](Snugstore::Storage& storage) {
                tl::expected<T, Snugstore::StorageError> cached = storage.template loadObject<T>(key, expiry);
                if (!cached)
                    return false;
                done(std::move(*cached));
                return true;
            },
            [key, done](Snugstore::Storage* storage, const tl::expected<Response, Error>& response) {
                if (!response) {
                    done(tl::make_unexpected(response.error()));
                    return;
                }
                const QByteArray& body = response->data;
                const auto json = nlohmann::json::parse(body.cbegin(), body.cend(), nullptr, false);
                if (json.is_discarded()) {
                    done(tl::make_unexpected(Error{Error::Kind::decoding, QStringLiteral("The body is not JSON")}));
                    return;
                }
                std::optional<T> decoded;
                try {
                    decoded.emplace(json.template get<T>());
                } catch (const std::exception& error) {
                    done(tl::make_unexpected(Error{Error::Kind::decoding, QString::fromUtf8(error.what())}));
                    return;
                }
                // A failed save costs only the next fetch, so the value still goes to the caller.
                if (storage && isSuccess(response->urlResponse))
                    (void)storage->saveObject(*decoded, key);
                done(std::move(*decoded));
            });
    }

private:
    /// On the queue: `fromCache` answers from the store and says whether it did; otherwise the request is sent
    /// and `finish` gets the store (null when there is none) and the outcome, on the queue again.
    void run(const Request& request, std::function<bool(Snugstore::Storage&)> fromCache,
             std::function<void(Snugstore::Storage*, const tl::expected<Response, Error>&)> finish);
    static bool isSuccess(const UrlResponse& response);

    HttpClient& m_httpClient;
    // Shared with the tasks and completions still on their way, which may outlive the cache.
    std::shared_ptr<Snugstore::Storage> m_storage;
    GuardedQueue m_queue;
};

} // namespace Toolcrate
