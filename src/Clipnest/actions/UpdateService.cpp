// SPDX-License-Identifier: GPL-3.0-or-later
#include "UpdateService.h"

#include "Platform/base/DispatchQueue.h"
#include "Toolcrate/foundation/HttpClient.h"
#include "Toolcrate/foundation/UserDefaults.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace Clipnest
{

namespace
{

// Fetches the update feed over HTTP and turns the answer into one of three results. The address
// comes from a function called at every check, so a changed setting takes effect without a new
// service. A transport error or a status other than 200 ends as Failed; a 200 body goes to
// evaluate(), which compares versions without touching the network.
constexpr qint64 maxFeedBytes = 64 * 1024;

bool isWebUrl(const QUrl& url)
{
    return url.isValid() && (url.scheme() == u"https"_s || url.scheme() == u"http"_s) && !url.host().isEmpty();
}

} // namespace

UpdateService::UpdateService()
    : UpdateService(&UpdateService::feedURL, QVersionNumber::fromString(QCoreApplication::applicationVersion()))
{}

UpdateService::UpdateService(std::function<QUrl()> feedUrl, QVersionNumber currentVersion)
    : m_feedUrl(std::move(feedUrl)), m_currentVersion(std::move(currentVersion)),
      m_client(std::make_unique<Toolcrate::HttpClient>(
          Toolcrate::HttpClient::Options{std::chrono::seconds(15), maxFeedBytes, 3}))
{}

UpdateService::~UpdateService() = default;

QUrl UpdateService::feedURL()
{
    const QVariant stored = Toolcrate::UserDefaults::standard().object(feedUrlKey);
    const QUrl url(stored.isValid() ? stored.toString() : defaultFeedUrl);
    // Falls back to the default both when nothing is stored and when the stored text is no http(s)
    // address with a host.
    return isWebUrl(url) ? url : QUrl(defaultFeedUrl);
}

UpdateService::Check UpdateService::evaluate(const QByteArray& feed, const QVersionNumber& currentVersion)
{
    QJsonParseError error;
    const QJsonObject object = QJsonDocument::fromJson(feed, &error).object();
    const QVersionNumber latest = QVersionNumber::fromString(object.value(u"version"_s).toString());
    // A body that is valid JSON but no object, or has no version string, yields a null version and
    // fails here too.
    if (error.error != QJsonParseError::NoError || latest.isNull())
        return Failed{u"The update feed could not be read"_s};
    // Versions compare number by number, so 1.10.0 counts as newer than 1.9.0; an equal version is
    // up to date.
    if (latest <= currentVersion)
        return UpToDate{};
    const QUrl releaseUrl(object.value(u"url"_s).toString());
    return Available{latest, isWebUrl(releaseUrl) ? releaseUrl : QUrl()};
}

void UpdateService::checkForUpdates(std::function<void(Check)> done)
{
    // Queues the result even for the early failure below, so the caller's function does not run
    // inside checkForUpdates().
    const auto deliver = [done](Check check) {
        Platform::DispatchQueue::main().async([done, check = std::move(check)] { done(check); });
    };
    const QUrl feed = m_feedUrl();
    // feedURL() yields an address that passes this test, so the branch concerns functions handed
    // to the other constructor.
    if (!isWebUrl(feed)) {
        deliver(Failed{u"No update feed is set"_s});
        return;
    }
    Toolcrate::HttpClient::Request request{feed};
    request.headers.insert("Accept", "application/json");
    // Captures the version by copy and not this, so handling the answer reads no member of the
    // service.
    m_client->send(request, [deliver, current = m_currentVersion](auto result) {
        if (!result) {
            deliver(Failed{result.error().message});
        } else if (result->urlResponse.statusCode != 200) {
            deliver(Failed{u"The update feed answered %1"_s.arg(result->urlResponse.statusCode)});
        } else {
            deliver(evaluate(result->data, current));
        }
    });
}

} // namespace Clipnest
