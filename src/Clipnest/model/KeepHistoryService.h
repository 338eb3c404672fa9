// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/Preference.h"
#include "Platform/base/DispatchQueue.h"

#include <QDateTime>

#include <chrono>
#include <functional>
#include <optional>

class QSettings;

namespace Clipnest
{

class Database;

/// Trims the history at launch, at most once every 7 days: the unprotected clips older than the user's keep
/// period go. Its one state is the next check date in user defaults. Runs on its own serial queue
/// "KeepHistoryService"; borrows the database and the defaults, which it only touches on that queue.
class KeepHistoryService
{
public:
    static const QString checkDateKey;
    static constexpr std::chrono::seconds checkInterval{604800};

    struct Options
    {
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };
        /// How long after a due check the purge starts, so launch work goes first.
        std::chrono::milliseconds purgeDelay = std::chrono::seconds(1);
    };

    /// Writes the first check date (creation + 7 days) when the defaults hold none.
    KeepHistoryService(Database& database, QSettings& defaults, std::function<Preference::KeepPeriod()> keepPeriod,
                       Options options);
    KeepHistoryService(Database& database, QSettings& defaults, std::function<Preference::KeepPeriod()> keepPeriod);

    /// How old a clip may get under `period`; none for forever.
    static std::optional<std::chrono::seconds> maximumAge(Preference::KeepPeriod period);

    /// The launch check: when the check date has passed, moves it 7 days on and purges a little later.
    void check();
    /// Removes the unprotected clips created before now minus the period (a clip exactly at the cutoff stays).
    void purge(Preference::KeepPeriod period);
    /// Waits for the work queued so far (tests and shutdown).
    void waitUntilIdle();

private:
    void purgeNow(Preference::KeepPeriod period);
    QDateTime checkDate();

    Database& m_database;
    QSettings& m_defaults;
    std::function<Preference::KeepPeriod()> m_keepPeriod;
    Options m_options;
    Platform::DispatchQueue m_queue{QStringLiteral("KeepHistoryService")};
};

} // namespace Clipnest
