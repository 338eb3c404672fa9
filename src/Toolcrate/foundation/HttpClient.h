// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <tl/expected.hpp>
#include <utility>

namespace Toolcrate
{

/// A thin asynchronous HTTP client. It owns one network thread with its own QNetworkAccessManager, both made with the
/// first request (QtNetwork is loaded then, not at start), so it may be called from any thread or queue; completions
/// run on that network thread and should hop to the caller's own queue before doing real work. Any number of requests
/// may run at once.
///
/// The options bound what a server can make the client do: a total time limit, a cap on the body, a cap on
/// redirects. The client keeps no cookies and answers no authentication challenge.
class HttpClient
{
public:
    /// A request method; any text is accepted and sent as it is.
    class HttpMethod
    {
    public:
        explicit HttpMethod(QByteArray rawValue) : m_rawValue(std::move(rawValue)) {}
        static HttpMethod get() { return HttpMethod("GET"); }
        static HttpMethod post() { return HttpMethod("POST"); }
        static HttpMethod put() { return HttpMethod("PUT"); }
        static HttpMethod patch() { return HttpMethod("PATCH"); }
        static HttpMethod deleteMethod() { return HttpMethod("DELETE"); }
        static HttpMethod head() { return HttpMethod("HEAD"); }

        const QByteArray& rawValue() const { return m_rawValue; }
        bool operator==(const HttpMethod&) const = default;

    private:
        QByteArray m_rawValue;
    };

    /// What `Request::makeURLRequest` builds: the target with its query, and each header once, in name order.
    struct UrlRequest
    {
        QUrl url;
        QList<std::pair<QByteArray, QByteArray>> headers;
        QByteArray method;
        std::optional<QByteArray> body;
        std::optional<std::chrono::milliseconds> timeout;
        std::optional<qint64> maxBodyBytes;
        std::optional<QString> connectAddress;
    };

    struct Error
    {
        enum class Kind
        {
            invalidRequest,
            invalidResponse,
            transport,
            timedOut,
            tooLarge,
            decoding,
        };
        Kind kind;
        QString message;
    };

    struct Request
    {
        explicit Request(QUrl url) : url(std::move(url)) {}

        QUrl url;
        /// One more path component appended to `url`.
        std::optional<QString> path;
        QMap<QString, QString> parameters;
        HttpMethod method = HttpMethod::get();
        QMap<QByteArray, QByteArray> headers;
        std::optional<QByteArray> body;
        /// Replace the client's limits for this request.
        std::optional<std::chrono::milliseconds> timeout;
        std::optional<qint64> maxBodyBytes;
        /// The address to connect to, in place of looking the URL's host up again (so a name checked once cannot
        /// point elsewhere by the time of the request). The host still names the server in the Host header and in
        /// the TLS check.
        std::optional<QString> connectAddress;

        [[nodiscard]] tl::expected<UrlRequest, Error> makeURLRequest() const;
    };

    /// The status line and header fields of an answer.
    struct UrlResponse
    {
        QUrl url;
        int statusCode = 0;
        QByteArray reasonPhrase;
        QList<std::pair<QByteArray, QByteArray>> headers;

        /// The first header of that name (case-insensitive), or an empty array.
        QByteArray header(const QByteArray& name) const;
    };

    struct Response
    {
        QByteArray data;
        UrlResponse urlResponse;
    };

    struct Options
    {
        /// Time for the whole exchange, redirects included.
        std::chrono::milliseconds timeout = std::chrono::seconds(60);
        /// Larger bodies end the request with `Error::Kind::tooLarge`, a larger declared length before the body is
        /// read; 0 means no cap.
        qint64 maxBodyBytes = 0;
        int maxRedirects = 10;
    };

    using Completion = std::function<void(tl::expected<Response, Error>)>;

    /// A disk cache in front of a client (CachedHttpClient.h).
    class Cached;

    HttpClient();
    explicit HttpClient(Options options);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    const Options& options() const { return m_options; }

    /// Sends the request; the HTTP status is not examined, so a 404 or 500 answer is a response like any other.
    void send(const Request& request, Completion done);

    /// Sends the request and decodes its body, whatever the status, with `decoder`.
    template <typename T>
    void decode(const Request& request, std::function<tl::expected<T, QString>(const QJsonDocument&)> decoder,
                std::function<void(tl::expected<T, Error>)> done)
    {
        send(request, [decoder = std::move(decoder), done = std::move(done)](tl::expected<Response, Error> result) {
            if (!result) {
                done(tl::make_unexpected(result.error()));
                return;
            }
            QJsonParseError parseError;
            const QJsonDocument document = QJsonDocument::fromJson(result->data, &parseError);
            if (parseError.error != QJsonParseError::NoError) {
                done(tl::make_unexpected(Error{Error::Kind::decoding, parseError.errorString()}));
                return;
            }
            tl::expected<T, QString> value = decoder(document);
            if (!value)
                done(tl::make_unexpected(Error{Error::Kind::decoding, value.error()}));
            else
                done(std::move(*value));
        });
    }

private:
    struct Impl;
    Options m_options;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Toolcrate
