// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/cloud/CloudSyncMonitor.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace Clipnest
{

/// The sync's state in two sections: "Availability" (the network, and the account, which is the chosen mirror
/// folder) and "Status" (the verdict, the set-up, import and export phases, the last error, the "Sync Now"
/// button, and when the last import and export ended). Everything shown comes from the sync monitor and follows
/// its changes. Main thread; borrows the monitor.
class SyncDetailView : public QWidget
{
    Q_OBJECT

public:
    enum class Indicator
    {
        unknown,
        progress,
        failure,
        success,
    };
    enum class AccountStatus
    {
        couldNotDetermine,
        available,
        restricted,
        noAccount,
        temporarilyUnavailable,
    };
    /// What one row shows; `title` and `subtitle` are shown as they are.
    struct Row
    {
        QString symbol;
        QString title;
        QString subtitle;
        Indicator indicator = Indicator::unknown;
        friend bool operator==(const Row&, const Row&) = default;
    };

    /// How long the button shows its busy state after each press.
    static constexpr int syncingMilliseconds = 2000;

    /// `onSyncNow` is the caller's part of a manual sync. `accountStatus` answers the account query, which runs
    /// each time the sections come on screen.
    SyncDetailView(Platform::CloudSyncMonitor& monitor, std::function<void()> onSyncNow,
                   std::function<AccountStatus()> accountStatus, QWidget* parent = nullptr);

    /// Asks the sync to run at once.
    static void requestSync();

    static Indicator indicator(Platform::CloudSyncMonitor::PhaseState::Kind phase);
    /// The account row's subtitle: its line, the query's error, and the hint to set the account up.
    static QString accountSubtitle(AccountStatus status, const QString& error = {});
    static Indicator accountIndicator(AccountStatus status);
    static QString summarySymbol(Platform::CloudSyncMonitor::SummaryStatus status);
    static QColor summaryColor(Platform::CloudSyncMonitor::SummaryStatus status);

    AccountStatus accountStatus() const { return m_accountStatus; }
    bool isSyncing() const { return m_syncing > 0; }
    /// The rows as shown now, top to bottom, the summary line left out.
    QList<Row> rows() const { return m_rows; }
    /// The footer's lines.
    QStringList footerLines() const;
    QPushButton* syncNowButton() const { return m_syncNow; }

    /// The "Sync Now" press.
    void syncNow();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    QWidget* makeRow(const Row& row, QWidget* parent);

    Platform::CloudSyncMonitor& m_monitor;
    std::function<void()> m_onSyncNow;
    std::function<AccountStatus()> m_accountQuery;
    AccountStatus m_accountStatus = AccountStatus::couldNotDetermine;
    int m_syncing = 0;
    QList<Row> m_rows;
    QVBoxLayout* m_availability = nullptr;
    QVBoxLayout* m_status = nullptr;
    QWidget* m_summary = nullptr;
    QPushButton* m_syncNow = nullptr;
    QWidget* m_spinner = nullptr;
    QLabel* m_footer = nullptr;
};

} // namespace Clipnest
