// SPDX-License-Identifier: GPL-3.0-or-later
// The HTTP engine of the module "clipnest-network".
#include "Toolcrate/foundation/network/NetworkModule.h"

#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <algorithm>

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

class QtNetworkEngine final : public NetworkModule::NetworkEngine
{
public:
    explicit QtNetworkEngine(QObject* context) : m_manager(new QNetworkAccessManager(context))
    {
        m_manager->setCookieJar(new NoCookieJar(m_manager));
    }

    ~QtNetworkEngine() override { delete m_manager; }

    QtNetworkEngine(const QtNetworkEngine&) = delete;
    QtNetworkEngine& operator=(const QtNetworkEngine&) = delete;

    void start(const HttpClient::Options& options, const HttpClient::UrlRequest& urlRequest,
               HttpClient::Completion done) override
    {
        QNetworkRequest request(urlRequest.url);
        request.setTransferTimeout(60'000);
        for (const auto& [name, value] : urlRequest.headers)
            request.setRawHeader(name, value);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, options.maxRedirects > 0
                                                                           ? QNetworkRequest::NoLessSafeRedirectPolicy
                                                                           : QNetworkRequest::ManualRedirectPolicy);
        request.setMaximumRedirectsAllowed(std::max(0, options.maxRedirects));
        request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);

        QNetworkReply* reply = urlRequest.body
                                   ? m_manager->sendCustomRequest(request, urlRequest.method, *urlRequest.body)
                                   : m_manager->sendCustomRequest(request, urlRequest.method);
        auto failure = std::make_shared<std::optional<HttpClient::Error>>();

        auto* timer = new QTimer(reply);
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, reply, [reply, failure] {
            *failure = HttpClient::Error{HttpClient::Error::Kind::timedOut,
                                         QStringLiteral("The server did not answer in time")};
            reply->abort();
        });
        timer->start(urlRequest.timeout.value_or(options.timeout));

        if (const qint64 cap = urlRequest.maxBodyBytes.value_or(options.maxBodyBytes); cap > 0) {
            QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                             [reply, failure, cap](qint64 received, qint64 total) {
                                 if (received > cap || total > cap) {
                                     if (!*failure)
                                         *failure = HttpClient::Error{HttpClient::Error::Kind::tooLarge,
                                                                      QStringLiteral("The answer is too large")};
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
                done(tl::make_unexpected(HttpClient::Error{HttpClient::Error::Kind::transport, reply->errorString()}));
                return;
            }
            HttpClient::Response response;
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

private:
    QNetworkAccessManager* m_manager;
};

} // namespace

} // namespace Toolcrate

extern "C" Toolcrate::NetworkModule::NetworkEngine* clipnest_network_create_engine(QObject* context)
{
    return new Toolcrate::QtNetworkEngine(context); // owned by the caller's unique_ptr
}
