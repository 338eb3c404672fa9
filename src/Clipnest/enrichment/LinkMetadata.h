// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

namespace Clipnest
{

/// What the head of a web page says about it: its title, its preview picture and its icon. It is read from the
/// markup alone; no script runs and nothing else is loaded.
struct LinkMetadata
{
    std::optional<QString> title;
    /// The og: or twitter: preview picture, made absolute; only http(s).
    std::optional<QUrl> imageUrl;
    /// The page's declared icon, made absolute; only http(s).
    std::optional<QUrl> iconUrl;

    /// The picture to show for the link: the preview picture, else the icon.
    std::optional<QUrl> imageProviderUrl() const { return imageUrl ? imageUrl : iconUrl; }

    /// Reads the head of `html`, served from `pageUrl` with the Content-Type `contentType`.
    static LinkMetadata parse(const QByteArray& html, const QUrl& pageUrl, const QByteArray& contentType = {});

    friend bool operator==(const LinkMetadata&, const LinkMetadata&) = default;
};

} // namespace Clipnest
