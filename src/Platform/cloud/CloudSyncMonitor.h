// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

#include <mutex>
#include <optional>

namespace Platform
{

/// What the program's sync with its mirror folder last did: the state of each phase (setting up the folder,
/// merging in other devices' records, writing this one's), the account and an overall verdict. Fed from the
/// sync's own queue; `changed` is emitted on the main thread. The folder is local, so the network counts as
/// available: reaching other machines is the sync engine's part.
class CloudSyncMonitor : public QObject
{
    Q_OBJECT

public:
    enum class Phase
    {
        setup,
        import,
        export_,
    };
    struct PhaseState
    {
        enum class Kind
        {
            notStarted,
            inProgress,
            succeeded,
            failed,
        };
        Kind kind = Kind::notStarted;
        QDateTime started;
        QDateTime ended;
        std::optional<QString> error;
    };
    enum class SummaryStatus
    {
        noNetwork,
        accountNotAvailable,
        error,
        notSyncing,
        notStarted,
        inProgress,
        succeeded,
        unknown,
    };

    static CloudSyncMonitor& shared();

    PhaseState state(Phase phase) const;
    /// The phase's error when it failed.
    std::optional<QString> error(Phase phase) const;
    std::optional<bool> networkAvailable() const { return true; }
    /// None until the program set up its store; then whether a mirror folder is chosen and there.
    std::optional<bool> accountAvailable() const;
    std::optional<QString> lastSyncError() const;
    SummaryStatus summaryStatus() const;
    /// The verdict in words.
    static QString summaryText(SummaryStatus status);

    void began(Phase phase, const QDateTime& at);
    void ended(Phase phase, const QDateTime& at, std::optional<QString> error = std::nullopt);
    /// Sync on or off, and with or without a folder; a new set-up starts every phase anew.
    void reset(bool syncing, bool accountAvailable);

signals:
    void changed();

private:
    void notify();

    mutable std::mutex m_mutex;
    PhaseState m_phases[3];
    std::optional<bool> m_account;
    bool m_syncing = false;
    std::optional<QString> m_lastError;
};

} // namespace Platform
