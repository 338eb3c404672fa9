// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReviewManager.h"

#include "Toolcrate/interface/Config.h"

namespace Toolcrate
{

ReviewManager::ReviewManager(UserDefaults defaults, std::function<void()> requestReview, Clock now)
    : m_defaults(std::move(defaults)), m_requestReview(std::move(requestReview)), m_now(std::move(now))
{}

std::optional<QDateTime> ReviewManager::checkedAt() const
{
    return readDefault<QDateTime>(m_defaults, checkedAtKey);
}

void ReviewManager::trackAction()
{
    const int count = ++m_actionCount;
    const Config::Review thresholds = Config::review();
    if (count <= thresholds.actionCount)
        return;
    if (const auto checked = checkedAt()) {
        // A date in the future counts by its distance as well, so a clock set back cannot silence it for good.
        const qint64 seconds = std::abs(checked->secsTo(m_now()));
        if (qint64(thresholds.sinceDayCount) * 60 * 60 * 24 >= seconds)
            return;
    }
    m_defaults.set(checkedAtKey, DefaultsValue<QDateTime>::to(m_now()));
    requestReview();
}

void ReviewManager::requestReview()
{
    if (m_requestReview)
        m_requestReview();
}

} // namespace Toolcrate
