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

// Runs each request as one QNetworkReply whose signal handlers share a failure slot and a body
// buffer. The timer and the size checks only record a reason and abort; the finished handler alone
// calls the completion, so there is one place where a request ends.
class QtNetworkEngine final : public NetworkModule::NetworkEngine
{
public:
    static constexpr qint64 readAhead = qint64(256) * 1024;

    explicit QtNetworkEngine(QObject* context) : m_manager(new QNetworkAccessManager(context))
    {
        // The manager takes ownership of the jar, which replaces its default one that would carry
        // cookies from one request to the next.
        m_manager->setCookieJar(new NoCookieJar(m_manager));
    }

    // The manager is also a child of the context, so the engine must be destroyed before the
    // context; otherwise this pointer would already dangle.
    ~QtNetworkEngine() override { delete m_manager; }

    QtNetworkEngine(const QtNetworkEngine&) = delete;
    QtNetworkEngine& operator=(const QtNetworkEngine&) = delete;

    void start(const HttpClient::Options& options, const HttpClient::UrlRequest& urlRequest,
               HttpClient::Completion done) override
    {
        QNetworkRequest request(urlRequest.url);
        // Connects to the given address while still speaking to the named host: the URL carries
        // the address, the Host header the name and any explicit port, and the TLS certificate is
        // checked against the name. User info is removed first because authority() would put it
        // into the header.
        if (urlRequest.connectAddress) {
            QUrl pinned = urlRequest.url;
            pinned.setHost(*urlRequest.connectAddress);
            request.setUrl(pinned);
            QUrl named = urlRequest.url;
            named.setUserInfo({});
            request.setRawHeader("Host", named.authority(QUrl::FullyEncoded).toLatin1());
            request.setPeerVerifyName(urlRequest.url.host());
        }
        // This limit of 60 seconds applies to a transfer that makes no progress; the timer below
        // bounds the whole exchange, however steadily bytes arrive.
        request.setTransferTimeout(60'000);
        // Set after Host, so a Host entry among the caller's headers replaces the derived one.
        for (const auto& [name, value] : urlRequest.headers)
            request.setRawHeader(name, value);
        // With redirects allowed, one from https to http is still not followed; with none allowed,
        // the redirect answer itself goes back to the caller.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, options.maxRedirects > 0
                                                                           ? QNetworkRequest::NoLessSafeRedirectPolicy
                                                                           : QNetworkRequest::ManualRedirectPolicy);
        request.setMaximumRedirectsAllowed(std::max(0, options.maxRedirects));
        // Keeps the manager from attaching credentials it cached during earlier requests.
        request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
        // The request's own cap wins over the client's, and zero or less means no cap.
        const qint64 cap = urlRequest.maxBodyBytes.value_or(options.maxBodyBytes);

        QNetworkReply* reply = urlRequest.body
                                   ? m_manager->sendCustomRequest(request, urlRequest.method, *urlRequest.body)
                                   : m_manager->sendCustomRequest(request, urlRequest.method);
        // Shared pointers, because the handlers run after start() has returned.
        auto failure = std::make_shared<std::optional<HttpClient::Error>>();
        auto body = std::make_shared<QByteArray>();

        // A child of the reply, so it goes away with it.
        auto* timer = new QTimer(reply);
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, reply, [reply, failure] {
            *failure = HttpClient::Error{HttpClient::Error::Kind::timedOut,
                                         QStringLiteral("The server did not answer in time")};
            reply->abort();
        });
        timer->start(urlRequest.timeout.value_or(options.timeout));

        const auto refuse = [reply, failure] {
            // The first recorded reason stands, as both size checks can end up here.
            if (!*failure)
                *failure =
                    HttpClient::Error{HttpClient::Error::Kind::tooLarge, QStringLiteral("The answer is too large")};
            reply->abort();
        };
        // One byte above the cap must fit, or an excess could not be noticed: a cap of 1000 gives
        // a buffer of 1001, a cap of 1000000 gives the 262144 of readAhead.
        if (cap > 0) {
            // The network thread reads ahead only this far, so the cap bounds what a fast server gets into memory.
            reply->setReadBufferSize(std::min<qint64>(cap + 1, readAhead));
            // Refuses by the declared length before the body is collected; a missing or unreadable
            // length leaves the decision to the count of received bytes.
            QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, cap, refuse] {
                bool isKnown = false;
                const qint64 declared = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&isKnown);
                if (isKnown && declared > cap)
                    refuse();
            });
        }
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, body, cap, refuse] {
            body->append(reply->readAll());
            if (cap > 0 && body->size() > cap)
                refuse();
        });

        QObject::connect(reply, &QNetworkReply::finished, reply,
                         [reply, failure, body, cap, urlRequest, sent = request.url(), done = std::move(done)] {
                             // Deferred, because this handler runs inside a signal of the reply
                             // itself.
                             reply->deleteLater();
                             // Collects what arrived since the last readyRead and checks the cap
                             // once more; an aborted reply has nothing further worth reading.
                             if (!*failure) {
                                 body->append(reply->readAll());
                                 if (cap > 0 && body->size() > cap)
                                     *failure = HttpClient::Error{HttpClient::Error::Kind::tooLarge,
                                                                  QStringLiteral("The answer is too large")};
                             }
                             if (*failure) {
                                 done(tl::make_unexpected(**failure));
                                 return;
                             }
                             const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
                             // Any HTTP status makes this an answer, so a 404 is delivered as a
                             // response; only a reply without a status counts as a transport
                             // error.
                             if (!status.isValid()) {
                                 done(tl::make_unexpected(
                                     HttpClient::Error{HttpClient::Error::Kind::transport, reply->errorString()}));
                                 return;
                             }
                             HttpClient::Response response;
                             response.data = std::move(*body);
                             // The answer belongs to the named host, not to the address it was fetched from.
                             response.urlResponse.url = reply->url() == sent ? urlRequest.url : reply->url();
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

// The unmangled name must stay equal to createEngineSymbol.
extern "C" Toolcrate::NetworkModule::NetworkEngine* clipnest_network_create_engine(QObject* context)
{
    return new Toolcrate::QtNetworkEngine(context); // owned by the caller's unique_ptr
}
