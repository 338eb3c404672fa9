// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>

#include <cstddef>
#include <optional>
#include <vector>

/// What the library's screens need to know of the host application: its identity, its onboarding pages and
/// the thresholds of its review prompt. The values start from the library's defaults, are set once by the
/// application early in its launch, on the main thread, and are read by views there; nothing is stored.
namespace Toolcrate::Config
{

struct App
{
    QString name;
    /// The application's identifier in its store, as digits.
    QString id;
    std::optional<QUrl> documentationUrl;
    /// The image resource that shows the application's icon.
    QString appIcon = QStringLiteral("ProIcon");

    bool operator==(const App&) const = default;
};

struct Onboard
{
    struct Intro
    {
        QString tagline;
        bool operator==(const Intro&) const = default;
    };

    struct Page
    {
        QString imageName;
        QString title;
        QString subtitle;
        bool operator==(const Page&) const = default;
    };

    Intro intro;
    std::vector<Page> pages;
    bool operator==(const Onboard&) const = default;
};

struct Review
{
    /// How many counted actions must be exceeded before a review is asked for.
    int actionCount = 5;
    /// How many days must have passed since the previous request.
    int sinceDayCount = 3;

    /// The store page on which the user writes a review of the application `app().id` names now.
    QUrl writeReviewURL() const;
    bool operator==(const Review&) const = default;
};

/// The process-wide values; change a field in place or assign a whole record.
App& app();
Onboard& onboard();
Review& review();

/// The address of the store's application pages that `Review::writeReviewURL` and the more-apps list build
/// on; the host may point it elsewhere at launch.
QUrl& storeAddress();

std::size_t qHash(const Onboard::Page& page, std::size_t seed = 0) noexcept;

} // namespace Toolcrate::Config
