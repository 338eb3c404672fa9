// SPDX-License-Identifier: GPL-3.0-or-later
#include "LinkService.h"

#include "Clipnest/enrichment/LinkMetadata.h"
#include "Clipnest/enrichment/ScreenScale.h"
#include "Clipnest/model/ClipFiles.h"
#include "Clipnest/model/ClipboardItem.h"
#include "Clipnest/model/Database.h"
#include "Clipnest/model/StoredClip.h"
#include "Platform/base/Log.h"
#include "Platform/thumbnails/Thumbnailer.h"
#include "Snugstore/Storage.h"
#include "Toolcrate/foundation/HttpClient.h"
#include "Toolcrate/foundation/PublicHost.h"
#include "Toolcrate/foundation/Url.h"
#include "Toolcrate/foundation/UserDefaults.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>

using namespace Qt::StringLiterals;

namespace Clipnest
{

// Fetches the page behind a link, takes its title and preview picture, and records them for the
// clip. Control runs from `fetch` through `fetchMetadata`, `fetchStep` and `send`, and for a new
// picture through `loadImage` and the last two again. These steps run on `m_queue`, and the
// client's answers are posted back to it, so a fetch's state is not used from two threads at once.
// Each target, redirects included, passes `reachableAddress` before its request goes out. Once the
// service is closing, steps still waiting stop without calling `done`.
const QString LinkService::allowsPrivateAddressesKey = u"LinkService.allowsPrivateAddresses"_s;

namespace
{

using Toolcrate::HttpClient;
using Clock = std::chrono::steady_clock;

bool isWebUrl(const QUrl& url)
{
    return url.isValid() && (url.scheme() == u"http"_s || url.scheme() == u"https"_s) && !url.host().isEmpty();
}

bool isSuccess(const HttpClient::Response& response)
{
    return response.urlResponse.statusCode >= 200 && response.urlResponse.statusCode < 300;
}

// Other 3xx answers, such as 304, are neither redirects nor successes here, so they end the
// request without a response.
bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool isMarkup(const QByteArray& contentType)
{
    // Parameters are cut off first, so "text/html; charset=utf-8" compares as "text/html". A
    // missing type counts as markup too.
    const QByteArray type = contentType.split(';').value(0).trimmed().toLower();
    return type.isEmpty() || type == "text/html" || type == "application/xhtml+xml";
}

HttpClient::Request makeRequest(QUrl url, const QByteArray& accept)
{
    // A link copied with a user name and password in it must not hand them to the server unasked.
    url.setUserInfo({});
    HttpClient::Request request{url};
    request.headers.insert("Accept", accept);
    request.headers.insert("User-Agent", "Clipnest/" + QCoreApplication::applicationVersion().toLatin1());
    return request;
}

// The format is found from the bytes, not from the server's Content-Type. The orientation recorded
// in a photo is applied to the pixels here, so the saved picture does not depend on it.
std::optional<QImage> decodedImage(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

} // namespace

// The state of one fetch, shared by the callbacks of its steps, which keep it alive. `result` is
// filled in stages, first the title and then the picture's file.
struct LinkService::Fetch
{
    QUrl link;
    Clock::time_point deadline;
    std::function<void(std::optional<Result>)> done;
    Result result;

    // Page, redirects and picture share one deadline: if 7 of 10 seconds are gone, the next
    // request gets 3. A passed deadline gives 1 ms, never zero or a negative time.
    std::chrono::milliseconds remaining() const
    {
        return std::max(std::chrono::milliseconds(1),
                        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()));
    }
};

LinkService::LinkStorage::LinkStorage(std::unique_ptr<Snugstore::Storage> storage) : m_storage(std::move(storage)) {}

LinkService::LinkStorage::~LinkStorage() = default;

std::optional<QUrl> LinkService::LinkStorage::imageFileUrl(const QUrl& link) const
{
    if (!m_storage)
        return std::nullopt;
    const QString key = ClipFiles::linkPreviewFileName(link);
    if (!m_storage->exists(key))
        return std::nullopt;
    return QUrl::fromLocalFile(m_storage->fileUrl(key));
}

bool LinkService::LinkStorage::saveImage(const QImage& image, const QUrl& link)
{
    return m_storage && m_storage->saveImage(image, ClipFiles::linkPreviewFileName(link)).has_value();
}

void LinkService::LinkStorage::clearCache()
{
    if (m_storage)
        m_storage->cache().removeAll();
}

LinkService::LinkService()
    : LinkService(makeImagesStorage(), Limits{}, [](const ClipboardItem& item, std::function<void(StoredClip&)> body) {
          Database::shared().withManagedItem(item, std::move(body));
      })
{}

// An empty `resolver` is replaced by the real host lookup. The private-address setting is read
// here, not at each fetch, and counts as off when it is missing.
LinkService::LinkService(std::unique_ptr<Snugstore::Storage> storage, Limits limits, ManagedItemWriter writer,
                         HostResolver resolver)
    : m_limits(limits), m_writer(std::move(writer)),
      m_resolver(resolver ? std::move(resolver) : HostResolver(Toolcrate::PublicHost::addresses)),
      m_linkStorage(std::move(storage)),
      m_allowsPrivateAddresses(
          Toolcrate::DefaultsValue<bool>::from(Toolcrate::UserDefaults::standard().object(allowsPrivateAddressesKey))
              .value_or(false)),
      // Redirects are followed by the service, which checks each target first.
      m_client(std::make_unique<HttpClient>(HttpClient::Options{limits.timeout, 0, 0}))
{}

LinkService::~LinkService()
{
    // Tasks still due see the flag and leave the client alone; the one running now is waited for.
    m_isClosing = true;
    m_queue.sync([] {});
    // The client goes while the queue still exists, because its callbacks post to that queue.
    m_client.reset();
}

// `ImageService` opens the same folder through this method, so clip pictures and link previews lie
// side by side, and a clean-up of the folder has to spare both. Each call makes its own storage
// object; null when that fails.
std::unique_ptr<Snugstore::Storage> LinkService::makeImagesStorage()
{
    Snugstore::Options options;
    options.folder = u"Images"_s;
    auto storage = Snugstore::Storage::make(options);
    if (!storage)
        return nullptr;
    (*storage)->cache().setCountLimit(10);
    return std::move(*storage);
}

void LinkService::fetch(const QUrl& link, std::function<void(std::optional<Result>)> done)
{
    auto fetch = std::make_shared<Fetch>();
    fetch->link = link;
    // The clock starts at the call, so time spent waiting in the queue counts too.
    fetch->deadline = Clock::now() + m_limits.timeout;
    fetch->done = std::move(done);
    m_queue.async([this, fetch] { fetchMetadata(fetch); });
}

void LinkService::fetchMetadata(const std::shared_ptr<Fetch>& fetch)
{
    if (m_isClosing)
        return;
    if (!isWebUrl(fetch->link)) {
        fetch->done(std::nullopt);
        return;
    }
    fetchStep(fetch, fetch->link, "text/html,application/xhtml+xml;q=0.9,*/*;q=0.5", m_limits.maxPageBytes,
              [this, fetch](HttpClient::Response response) {
                  const QByteArray contentType = response.urlResponse.header("Content-Type");
                  // Anything but markup yields empty metadata, so a link to a PDF file still ends
                  // in a result, only without a title.
                  const LinkMetadata metadata =
                      isMarkup(contentType) ? LinkMetadata::parse(response.data, response.urlResponse.url, contentType)
                                            : LinkMetadata{};
                  fetch->result.title = metadata.title;
                  fetch->result.imageFileUrl = m_linkStorage.imageFileUrl(fetch->link);
                  // A stored picture of this link is kept; only the title is new.
                  if (fetch->result.imageFileUrl || !metadata.imageProviderUrl()) {
                      fetch->done(fetch->result);
                      return;
                  }
                  loadImage(fetch, *metadata.imageProviderUrl());
              });
}

void LinkService::loadImage(const std::shared_ptr<Fetch>& fetch, const QUrl& imageUrl)
{
    fetchStep(fetch, imageUrl, "image/*", m_limits.maxImageBytes, [this, fetch](HttpClient::Response response) {
        const std::optional<QImage> image = decodedImage(response.data);
        // The picture is filed under the link, not under its own URL, because later lookups know
        // only the link. If its bytes cannot be decoded or saved, the title is still delivered.
        if (image && m_linkStorage.saveImage(*image, fetch->link))
            fetch->result.imageFileUrl = m_linkStorage.imageFileUrl(fetch->link);
        fetch->done(fetch->result);
    });
}

// Joins a request to the step after it. `then` runs only with a successful response; otherwise the
// whole fetch ends here with none.
void LinkService::fetchStep(const std::shared_ptr<Fetch>& fetch, const QUrl& url, const QByteArray& accept, qint64 cap,
                            std::function<void(HttpClient::Response)> then)
{
    send(fetch, makeRequest(url, accept), cap, m_limits.maxRedirects,
         [fetch, then = std::move(then)](std::optional<HttpClient::Response> response) {
             if (response)
                 then(std::move(*response));
             else
                 fetch->done(std::nullopt);
         });
}

std::optional<QString> LinkService::reachableAddress(const QUrl& url) const
{
    if (!isWebUrl(url))
        return std::nullopt;
    const QString host = url.host(QUrl::FullyEncoded);
    const QStringList addresses = m_resolver(host);
    // With private addresses allowed, the resolver's first address is taken as it is. An empty
    // list still goes on to the check below.
    if (m_allowsPrivateAddresses && !addresses.isEmpty())
        return addresses.first();
    if (std::optional<QString> address = Toolcrate::PublicHost::publicAddress(host, addresses))
        return address;
    // The address is clip content, so the log says only that a fetch was refused.
    qCDebug(Platform::Log::enrichment) << "A link preview was not fetched: its host is this machine, a private "
                                          "network or unknown";
    return std::nullopt;
}

// Call it on `m_queue`. It calls itself for each redirect with one fewer left: with a limit of 3,
// three redirects are followed and a fourth ends the request with none.
void LinkService::send(const std::shared_ptr<Fetch>& fetch, HttpClient::Request request, qint64 cap, int redirectsLeft,
                       std::function<void(std::optional<HttpClient::Response>)> done)
{
    // Every target is checked here, the redirects' too: the client follows none itself.
    if (m_isClosing)
        return;
    const std::optional<QString> address = reachableAddress(request.url);
    if (!address) {
        done(std::nullopt);
        return;
    }
    // The request carries the address just checked, because a second lookup of the host could give
    // a different one.
    request.connectAddress = address;
    request.timeout = fetch->remaining();
    request.maxBodyBytes = cap;
    m_client->send(request, [this, fetch, request, cap, redirectsLeft, done = std::move(done)](
                                tl::expected<HttpClient::Response, HttpClient::Error> response) mutable {
        // Returns to the queue before anything else, since the closing check, the next host lookup
        // and the following steps belong there.
        m_queue.async([this, fetch, request = std::move(request), cap, redirectsLeft, done = std::move(done),
                       response = std::move(response)]() mutable {
            if (m_isClosing)
                return;
            if (!response) {
                if (response.error().kind == HttpClient::Error::Kind::tooLarge)
                    qCInfo(Platform::Log::enrichment)
                        << "A link preview was dropped: the answer is over its cap of" << cap << "bytes";
                done(std::nullopt);
                return;
            }
            const int status = response->urlResponse.statusCode;
            const QByteArray location = response->urlResponse.header("Location");
            if (isRedirect(status) && !location.isEmpty()) {
                // Location may be relative, so it is resolved against the URL that gave this
                // answer.
                QUrl next = request.url.resolved(QUrl::fromEncoded(location));
                // `makeRequest` cleaned only the first URL, so a redirect's target needs it again.
                next.setUserInfo({});
                // Never from an encrypted page to a plain one.
                if (redirectsLeft <= 0 || (request.url.scheme() == u"https"_s && next.scheme() != u"https"_s)) {
                    done(std::nullopt);
                    return;
                }
                // The headers carry over to the next target, while `send` sets the address and the
                // remaining time anew.
                request.url = next;
                send(fetch, std::move(request), cap, redirectsLeft - 1, std::move(done));
                return;
            }
            // A redirect status without a Location also lands here and ends as a failure.
            if (!isSuccess(*response) || response->data.size() > cap) {
                done(std::nullopt);
                return;
            }
            done(std::move(*response));
        });
    });
}

void LinkService::updateItem(const ClipboardItem& item, const QUrl& link, std::function<void()> done)
{
    fetch(link, [this, item, link, done = std::move(done)](std::optional<Result> result) {
        // A failed fetch leaves the clip's record untouched. A successful one sets all three
        // fields, so a page without a title clears an earlier one. `done` runs in both cases.
        if (result && m_writer) {
            m_writer(item, [result = *result, link](StoredClip& stored) {
                stored.contentLinkTitle = result.title;
                stored.contentLinkImageUrl = result.imageFileUrl;
                stored.contentLinkUrl = link;
            });
        }
        if (done)
            done();
    });
}

std::optional<QUrl> LinkService::imageFileUrl(const QUrl& link)
{
    // Waits its turn on the queue, so a step running there, such as a host lookup, holds up the
    // caller.
    return m_queue.syncResult([this, &link] { return m_linkStorage.imageFileUrl(link); });
}

std::optional<QImage> LinkService::thumbnail(const QUrl& link)
{
    const std::optional<QUrl> file = imageFileUrl(link);
    if (!file)
        return std::nullopt;
    // Only the file lookup ran on the queue; the decoding happens on the caller's thread.
    return Platform::Thumbnailer::downsampled(file->toLocalFile(), qRound(thumbnailPoints * mainScreenScale(1.0)));
}

std::optional<QImage> LinkService::cachedThumbnail(const QUrl& link)
{
    const QString key = Toolcrate::Url::absoluteString(link);
    if (std::optional<QImage> hit = m_thumbnailCache.value(key))
        return hit;
    std::optional<QImage> image = thumbnail(link);
    // A miss is not remembered, so once a fetch has stored the picture the next call finds it.
    if (image)
        m_thumbnailCache.setValue(*image, key);
    return image;
}

void LinkService::clearCache()
{
    m_queue.async([this] { m_linkStorage.clearCache(); });
}

} // namespace Clipnest
