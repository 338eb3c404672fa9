// SPDX-License-Identifier: GPL-3.0-or-later
#include "HttpClient.h"

#include "Platform/base/EngineModule.h"
#include "Toolcrate/foundation/network/NetworkModule.h"

#include <QMetaObject>
#include <QThread>

#include <mutex>

namespace Toolcrate
{

namespace
{

// Turns a request into an encoded URL, a header list and limits, then hands it to a network engine
// that lives on the client's own thread. A send builds the URL on the caller's thread, starts the
// network thread if needed and queues the rest there, so the engine is made, used and destroyed on
// that one thread. A request that cannot be built, or a network module that cannot be loaded, is
// reported through the same queue, so the completion never runs inside send.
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
    // With a base path of "/v1" or "/v1/", the component "items" gives "/v1/items" either way.
    if (path)
        target.setPath(joinedPath(target.path(), *path));
    // QUrl accepts relative references as valid, so a missing scheme needs its own test.
    if (!target.isValid() || target.scheme().isEmpty())
        return tl::make_unexpected(Error{Error::Kind::invalidRequest, target.errorString()});

    // Each name and value is encoded whole, so '&', '=' or '#' inside one cannot split it.
    QByteArray query;
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it) {
        if (!query.isEmpty())
            query += '&';
        // The key "a&b" with the value "1 2" becomes "a%26b=1%202".
        query += QUrl::toPercentEncoding(it.key()) + '=' + QUrl::toPercentEncoding(it.value());
    }
    // StrictMode takes the text as already encoded, so the escapes made above are not encoded
    // again.
    target.setQuery(query.isEmpty() ? QString() : QString::fromLatin1(query), QUrl::StrictMode);
    if (!target.isValid())
        return tl::make_unexpected(Error{Error::Kind::invalidRequest, target.errorString()});

    UrlRequest result;
    result.url = target;
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        result.headers.append({it.key(), it.value()});
    result.method = method.rawValue();
    result.body = body;
    result.timeout = timeout;
    result.maxBodyBytes = maxBodyBytes;
    result.connectAddress = connectAddress;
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
    QObject* context = nullptr; // lives on `thread`, parent of the engine's objects
    // Most clients of an idle program are never asked anything, so the thread starts with the first request.
    std::once_flag started;
    // Made on `thread` with the first request; none when the network module cannot be loaded.
    std::unique_ptr<NetworkModule::NetworkEngine> engine;
    // Set before the attempt, so a module that fails to load is not tried again by later requests.
    bool isEngineMade = false;

    NetworkModule::NetworkEngine* madeEngine()
    {
        if (!isEngineMade) {
            isEngineMade = true;
            if (auto* create = Platform::EngineModule::function<NetworkModule::CreateEngine>(
                    NetworkModule::name.toString(), NetworkModule::createEngineSymbol))
                engine.reset(create(context));
        }
        return engine.get();
    }

    void start()
    {
        // Threads that race to send first all wait here until context is set and the thread is
        // started. The context has no parent, since Qt does not move an object that has one to
        // another thread.
        std::call_once(started, [this] {
            thread.setObjectName(QStringLiteral("HttpClient"));
            context = new QObject;
            context->moveToThread(&thread);
            thread.start();
        });
    }
};

HttpClient::HttpClient() : HttpClient(Options{}) {}

HttpClient::HttpClient(Options options) : m_options(options), m_impl(std::make_unique<Impl>()) {}

HttpClient::~HttpClient()
{
    // The context is read here without the once flag, so no other thread may still be in send. The
    // blocking call below would wait for itself on the network thread, so a completion must not
    // destroy the client.
    if (!m_impl->context)
        return; // never asked anything
    // Pending replies go with the manager; their completions are not called.
    QMetaObject::invokeMethod(
        m_impl->context,
        [impl = m_impl.get()] {
            // The engine goes before the context, which as parent would otherwise delete objects
            // the engine still refers to.
            impl->engine.reset();
            delete impl->context;
        },
        Qt::BlockingQueuedConnection);
    m_impl->thread.quit();
    m_impl->thread.wait();
}

void HttpClient::send(const Request& request, Completion done)
{
    // Built before queuing, so the caller's request need not outlive this call.
    tl::expected<UrlRequest, Error> urlRequest = request.makeURLRequest();
    m_impl->start();
    QMetaObject::invokeMethod(
        m_impl->context,
        [impl = m_impl.get(), options = m_options, urlRequest = std::move(urlRequest),
         done = std::move(done)]() mutable {
            if (!urlRequest) {
                done(tl::make_unexpected(urlRequest.error()));
                return;
            }
            NetworkModule::NetworkEngine* engine = impl->madeEngine();
            if (!engine) {
                done(tl::make_unexpected(Error{Error::Kind::transport, QStringLiteral("The network is unavailable")}));
                return;
            }
            engine->start(options, *urlRequest, std::move(done));
        },
        Qt::QueuedConnection);
}

} // namespace Toolcrate
