// SPDX-License-Identifier: GPL-3.0-or-later
#include "HttpClient.h"

#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QThread>
#include <QTimer>

namespace Toolcrate
{

namespace
{

/// Takes no cookie from any answer and offers none to any request.
class NoCookieJar : public QNetworkCookieJar
{
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

QString joinedPath(const QString& base, const QString& component)
{
    if (base.endsWith(u'/'))
        return base + component;
    return base + u'/' + component;
}

} // namespace

tl::expected<HttpClient::UrlRequest, HttpClient::Error> HttpClient::Request::makeURLRequest() const
{
    QUrl target = url;
    if (path)
        target.setPath(joinedPath(target.path(), *path));
    if (!target.isValid() || target.scheme().isEmpty())
        return tl::make_unexpected(Error{Error::Kind::invalidRequest, target.errorString()});

    // Each name and value is encoded whole, so '&', '=' or '#' inside one cannot split it.
    QByteArray query;
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it) {
        if (!query.isEmpty())
            query += '&';
        query += QUrl::toPercentEncoding(it.key()) + '=' + QUrl::toPercentEncoding(it.value());
    }
    target.setQuery(query.isEmpty() ? QString() : QString::fromLatin1(query), QUrl::StrictMode);
    if (!target.isValid())
        return tl::make_unexpected(Error{Error::Kind::invalidRequest, target.errorString()});

    UrlRequest result;
    result.request = QNetworkRequest(target);
    result.request.setTransferTimeout(60'000);
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        result.request.setRawHeader(it.key(), it.value());
    result.method = method.rawValue();
    result.body = body;
    result.timeout = timeout;
    result.maxBodyBytes = maxBodyBytes;
    return result;
}

QByteArray HttpClient::UrlResponse::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

struct HttpClient::Impl
{
    QThread thread;
    QObject* context = nullptr; // lives on `thread`, parent of the manager
    QNetworkAccessManager* manager = nullptr;

    void start(const Options& options, const UrlRequest& urlRequest, Completion done)
    {
        QNetworkRequest request = urlRequest.request;
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, options.maxRedirects > 0
                                                                           ? QNetworkRequest::NoLessSafeRedirectPolicy
                                                                           : QNetworkRequest::ManualRedirectPolicy);
        request.setMaximumRedirectsAllowed(std::max(0, options.maxRedirects));
        request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);

        QNetworkReply* reply = urlRequest.body
                                   ? manager->sendCustomRequest(request, urlRequest.method, *urlRequest.body)
                                   : manager->sendCustomRequest(request, urlRequest.method);
        auto failure = std::make_shared<std::optional<Error>>();

        auto* timer = new QTimer(reply);
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, reply, [reply, failure] {
            *failure = Error{Error::Kind::timedOut, QStringLiteral("The server did not answer in time")};
            reply->abort();
        });
        timer->start(urlRequest.timeout.value_or(options.timeout));

        if (const qint64 cap = urlRequest.maxBodyBytes.value_or(options.maxBodyBytes); cap > 0) {
            QObject::connect(
                reply, &QNetworkReply::downloadProgress, reply, [reply, failure, cap](qint64 received, qint64 total) {
                    if (received > cap || total > cap) {
                        if (!*failure)
                            *failure = Error{Error::Kind::tooLarge, QStringLiteral("The answer is too large")};
                        reply->abort();
                    }
                });
        }

        QObject::connect(reply, &QNetworkReply::finished, reply, [reply, failure, done = std::move(done)] {
            reply->deleteLater();
            if (*failure) {
                done(tl::make_unexpected(**failure));
                return;
            }
            const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            if (!status.isValid()) {
                done(tl::make_unexpected(Error{Error::Kind::transport, reply->errorString()}));
                return;
            }
            Response response;
            response.data = reply->readAll();
            response.urlResponse.url = reply->url();
            response.urlResponse.statusCode = status.toInt();
            response.urlResponse.reasonPhrase =
                reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
            for (const auto& pair : reply->rawHeaderPairs())
                response.urlResponse.headers.append({pair.first, pair.second});
            done(std::move(response));
        });
    }
};

HttpClient::HttpClient() : HttpClient(Options{}) {}

HttpClient::HttpClient(Options options) : m_options(options), m_impl(std::make_unique<Impl>())
{
    m_impl->thread.setObjectName(QStringLiteral("HttpClient"));
    m_impl->context = new QObject;
    m_impl->context->moveToThread(&m_impl->thread);
    m_impl->thread.start();
    QMetaObject::invokeMethod(
        m_impl->context,
        [impl = m_impl.get()] {
            impl->manager = new QNetworkAccessManager(impl->context);
            impl->manager->setCookieJar(new NoCookieJar(impl->manager));
        },
        Qt::BlockingQueuedConnection);
}

HttpClient::~HttpClient()
{
    // Pending replies go with the manager; their completions are not called.
    QMetaObject::invokeMethod(
        m_impl->context, [context = m_impl->context] { delete context; }, Qt::BlockingQueuedConnection);
    m_impl->thread.quit();
    m_impl->thread.wait();
}

void HttpClient::send(const Request& request, Completion done)
{
    tl::expected<UrlRequest, Error> urlRequest = request.makeURLRequest();
    QMetaObject::invokeMethod(
        m_impl->context,
        [impl = m_impl.get(), options = m_options, urlRequest = std::move(urlRequest),
         done = std::move(done)]() mutable {
            if (!urlRequest)
                done(tl::make_unexpected(urlRequest.error()));
            else
                impl->start(options, *urlRequest, std::move(done));
        },
        Qt::QueuedConnection);
}

} // namespace Toolcrate
