// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/base/ServiceSlot.h"

#include <QString>
#include <QUrl>
#include <QVersionNumber>

#include <functional>
#include <memory>
#include <variant>

namespace Toolcrate
{
class HttpClient;
}

namespace Clipnest
{

/// Checks, on the user's command, whether a newer Clipnest is out. It reads a small JSON feed
/// ({"version": "1.2.0", "url": "https://..."}) at an address kept in the setting "UpdateService.feedURL" and
/// tells the caller what it found; it downloads and runs nothing, so updating stays with the user and the
/// package manager. Results arrive on the main queue.
class UpdateService : public Platform::ServiceSlot<UpdateService>
{
public:
    static inline const QString feedUrlKey = QStringLiteral("UpdateService.feedURL");
    static inline const QString defaultFeedUrl = QStringLiteral("https://quietmill42.com/clipnest/update.json");

    struct UpToDate
    {};
    struct Available
    {
        QVersionNumber version;
        /// The release page to show the user, when the feed names an http(s) one.
        QUrl releaseUrl;
    };
    struct Failed
    {
        QString reason;
    };
    using Check = std::variant<UpToDate, Available, Failed>;

    UpdateService();
    UpdateService(std::function<QUrl()> feedUrl, QVersionNumber currentVersion);
    ~UpdateService();

    /// The feed address from the settings (the default when unset or not http(s)).
    static QUrl feedURL();
    /// Asks the feed now; `done` runs on the main queue.
    void checkForUpdates(std::function<void(Check)> done);

    /// What a feed's body says against the running version.
    static Check evaluate(const QByteArray& feed, const QVersionNumber& currentVersion);

private:
    std::function<QUrl()> m_feedUrl;
    QVersionNumber m_currentVersion;
    std::unique_ptr<Toolcrate::HttpClient> m_client;
};

} // namespace Clipnest
