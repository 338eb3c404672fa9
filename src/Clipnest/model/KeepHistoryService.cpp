// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeepHistoryService.h"

#include "Clipnest/model/Database.h"
#include "Clipnest/model/StoredClip.h"
#include "Platform/store/Context.h"

#include <QSettings>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

// Deletes unprotected clips that have outlived the keep period. A check compares the stored date
// with now, moves that date on and queues a delayed purge; a direct purge skips the date. Both end
// in purgeNow, which turns the period into a cutoff and deletes in one batch on the background
// context. The stored date is read and written on the service's own serial queue, so the steps
// never overlap.
const QString KeepHistoryService::checkDateKey = u"keepHistoryCheckDate"_s;

KeepHistoryService::KeepHistoryService(Database& database, QSettings& defaults,
                                       std::function<Preference::KeepPeriod()> keepPeriod, Options options)
    : m_database(database), m_defaults(defaults), m_keepPeriod(std::move(keepPeriod)), m_options(std::move(options))
{
    // Synchronous, so a date is in place before the constructor returns. An existing date is left
    // alone, otherwise each launch would push the check further away.
    m_queue.sync([this] {
        if (!m_defaults.contains(checkDateKey))
            m_defaults.setValue(checkDateKey, m_options.now().addSecs(checkInterval.count()));
    });
}

KeepHistoryService::KeepHistoryService(Database& database, QSettings& defaults,
                                       std::function<Preference::KeepPeriod()> keepPeriod)
    : KeepHistoryService(database, defaults, std::move(keepPeriod), Options{})
{}

// Fixed lengths, not calendar ones: a month is 30 days (30 × 86400 = 2592000 s), three are 90, six
// are 180 and a year is 365.
std::optional<std::chrono::seconds> KeepHistoryService::maximumAge(Preference::KeepPeriod period)
{
    using P = Preference::KeepPeriod;
    switch (period) {
    case P::day:
        return std::chrono::seconds(86400);
    case P::week:
        return std::chrono::seconds(604800);
    case P::month:
        return std::chrono::seconds(2592000);
    case P::threeMonth:
        return std::chrono::seconds(7776000);
    case P::sixMonth:
        return std::chrono::seconds(15552000);
    case P::year:
        return std::chrono::seconds(31536000);
    case P::forever:
        break;
    }
    return std::nullopt;
}

QDateTime KeepHistoryService::checkDate()
{
    const QVariant stored = m_defaults.value(checkDateKey);
    // A value that converts to a date but yields an invalid one is rejected too; comparing it with
    // now would mean nothing.
    if (stored.canConvert<QDateTime>() && stored.toDateTime().isValid())
        return stored.toDateTime();
    // Unreadable: start again from the default, as a first launch would.
    const QDateTime fresh = m_options.now().addSecs(checkInterval.count());
    m_defaults.setValue(checkDateKey, fresh);
    return fresh;
}

void KeepHistoryService::check()
{
    m_queue.async([this] {
        const Preference::KeepPeriod period = m_keepPeriod();
        // Forever leaves the date untouched, so a period chosen later may find the check already
        // due.
        if (!maximumAge(period))
            return;
        const QDateTime now = m_options.now();
        if (checkDate() > now)
            return;
        // Moved on before the purge is queued, so a second check during the delay finds nothing
        // due.
        m_defaults.setValue(checkDateKey, now.addSecs(checkInterval.count()));
        m_queue.asyncAfter(m_options.purgeDelay, [this, period] { purgeNow(period); });
    });
}

void KeepHistoryService::purge(Preference::KeepPeriod period)
{
    m_queue.async([this, period] { purgeNow(period); });
}

void KeepHistoryService::purgeNow(Preference::KeepPeriod period)
{
    const auto age = maximumAge(period);
    if (!age)
        return;
    // With a period of one day and now at Tuesday noon, the cutoff is Monday noon UTC or whatever
    // zone the clock returns.
    const QDateTime cutoff = m_options.now().addSecs(-age->count());
    const auto context = m_database.backgroundContext();
    if (!context)
        return;
    using Platform::Predicate;
    const Predicate old = Predicate::andPredicate(
        {Predicate::comparison(Platform::KeyPath(u"createdAt"_s), Predicate::Operator::lessThan, cutoff),
         Database::unprotectedPredicate()});
    // Waiting here keeps the serial queue busy until the deletion is done, so waitUntilIdle covers
    // a purge that has started.
    context->performAndWait([&] { m_database.batchDelete(old, *context, StoredClip::entityName); });
}

void KeepHistoryService::waitUntilIdle()
{
    m_queue.sync([] {});
}

} // namespace Clipnest
