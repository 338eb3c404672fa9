// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/base/ServiceSlot.h"
#include "Toolcrate/foundation/UserDefaults.h"

#include <QDateTime>

#include <functional>
#include <optional>

namespace Toolcrate
{

/// Decides when to ask the user for a review: the host counts meaningful actions through it, and once the
/// count exceeds `Config::review().actionCount` and more than `sinceDayCount` days have passed since the last
/// request, it stores the date and asks for the review prompt. The count lives in memory only; the date is
/// kept in the standard defaults under `checkedAtKey`. Main thread.
class ReviewManager : public Platform::ServiceSlot<ReviewManager>
{
public:
    static inline const QString checkedAtKey = QStringLiteral("ReviewManager.checkedAt");
    using Clock = std::function<QDateTime()>;

    /// `requestReview` shows the prompt; `now` is the clock the day count is measured with.
    ReviewManager(UserDefaults defaults, std::function<void()> requestReview, Clock now = currentTime);

    /// Counts one action and asks for a review when the thresholds allow it.
    void trackAction();
    /// Asks for a review at once, leaving the count and the stored date alone.
    void requestReview();

    int actionCount() const { return m_actionCount; }
    std::optional<QDateTime> checkedAt() const;

private:
    static QDateTime currentTime() { return QDateTime::currentDateTimeUtc(); }

    UserDefaults m_defaults;
    std::function<void()> m_requestReview;
    Clock m_now;
    int m_actionCount = 0;
};

} // namespace Toolcrate
