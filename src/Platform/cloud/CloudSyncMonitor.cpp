// SPDX-License-Identifier: GPL-3.0-or-later
#include "CloudSyncMonitor.h"

#include <QCoreApplication>
#include <QMetaObject>

using namespace Qt::Literals::StringLiterals;

namespace Platform
{

// Keeps the last known state of each sync phase behind one mutex, so that one thread can report
// progress while another reads it. `began`, `ended` and `reset` write under the lock, let go of it
// and then queue the `changed` signal; the getters hand out copies taken under the same lock.
// `summaryStatus` folds the account, the syncing flag and the phases into one verdict, which
// `summaryText` puts into words. Until `reset` is first called the account is unset and the
// verdict is `unknown`.
CloudSyncMonitor& CloudSyncMonitor::shared()
{
    // The object belongs to the thread that makes the first call, and queued signals are delivered
    // there, so that call has to come from the main thread.
    static auto* monitor = new CloudSyncMonitor; // lives until the process ends
    return *monitor;
}

CloudSyncMonitor::PhaseState CloudSyncMonitor::state(Phase phase) const
{
    std::lock_guard lock(m_mutex);
    return m_phases[static_cast<int>(phase)];
}

std::optional<QString> CloudSyncMonitor::error(Phase phase) const
{
    // `state` takes the mutex itself; locking here as well would deadlock, as `std::mutex` is not
    // recursive.
    const PhaseState current = state(phase);
    return current.kind == PhaseState::Kind::failed ? current.error : std::nullopt;
}

std::optional<bool> CloudSyncMonitor::accountAvailable() const
{
    std::lock_guard lock(m_mutex);
    return m_account;
}

std::optional<QString> CloudSyncMonitor::lastSyncError() const
{
    std::lock_guard lock(m_mutex);
    return m_lastError;
}

CloudSyncMonitor::SummaryStatus CloudSyncMonitor::summaryStatus() const
{
    using Kind = PhaseState::Kind;
    std::lock_guard lock(m_mutex);
    if (!m_account)
        return SummaryStatus::unknown;
    if (!*m_account)
        return SummaryStatus::accountNotAvailable;
    if (!m_syncing)
        return SummaryStatus::notSyncing;
    bool anyRan = false;
    // A failure beats a running phase: import failed with export in progress gives `error`. Hence
    // two loops, as a running phase may stand before a failed one in the array.
    for (const PhaseState& phase : m_phases) {
        if (phase.kind == Kind::failed)
            return SummaryStatus::error;
        anyRan |= phase.kind != Kind::notStarted;
    }
    for (const PhaseState& phase : m_phases)
        if (phase.kind == Kind::inProgress)
            return SummaryStatus::inProgress;
    return anyRan ? SummaryStatus::succeeded : SummaryStatus::notStarted;
}

QString CloudSyncMonitor::summaryText(SummaryStatus status)
{
    switch (status) {
    case SummaryStatus::noNetwork:
        return u"No network available"_s;
    case SummaryStatus::accountNotAvailable:
        return u"No sync folder"_s;
    case SummaryStatus::notSyncing:
        return u"Not syncing"_s;
    case SummaryStatus::notStarted:
        return u"Sync not started"_s;
    case SummaryStatus::inProgress:
        return u"Syncing..."_s;
    case SummaryStatus::succeeded:
        return u"Synced"_s;
    case SummaryStatus::error:
    case SummaryStatus::unknown:
        break;
    }
    return u"Error"_s;
}

void CloudSyncMonitor::began(Phase phase, const QDateTime& at)
{
    {
        std::lock_guard lock(m_mutex);
        // Replacing the whole entry drops the end time and error of the previous run.
        m_phases[static_cast<int>(phase)] = {PhaseState::Kind::inProgress, at, {}, std::nullopt};
    }
    notify();
}

void CloudSyncMonitor::ended(Phase phase, const QDateTime& at, std::optional<QString> error)
{
    {
        std::lock_guard lock(m_mutex);
        PhaseState& state = m_phases[static_cast<int>(phase)];
        state.kind = error ? PhaseState::Kind::failed : PhaseState::Kind::succeeded;
        state.ended = at;
        state.error = error;
        // A success leaves the last error in place; only `reset` clears it.
        if (error)
            m_lastError = error;
    }
    notify();
}

void CloudSyncMonitor::reset(bool syncing, bool accountAvailable)
{
    {
        std::lock_guard lock(m_mutex);
        for (PhaseState& phase : m_phases)
            phase = {};
        m_syncing = syncing;
        m_account = accountAvailable;
        m_lastError.reset();
    }
    notify();
}

void CloudSyncMonitor::notify()
{
    // The signal carries no data: a receiver reads the state as it is on arrival, which may be
    // newer than the change that queued it.
    QMetaObject::invokeMethod(this, &CloudSyncMonitor::changed, Qt::QueuedConnection);
}

} // namespace Platform
