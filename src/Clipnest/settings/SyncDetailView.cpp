// SPDX-License-Identifier: GPL-3.0-or-later
#include "SyncDetailView.h"

#include "Platform/base/NotificationCenter.h"
#include "Platform/cloud/CloudSync.h"
#include "Toolcrate/interface/BusyIndicator.h"
#include "Toolcrate/interface/Color.h"
#include "Toolcrate/interface/Symbol.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QStackedLayout>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

using Monitor = Platform::CloudSyncMonitor;

namespace
{

// Shows the sync monitor's state as rows of symbol, text and indicator, with a button that asks
// for a sync. Each change reported by the monitor, each showing of the view and each press of the
// button leads to refresh(), which throws the rows away and builds them again from the current
// state. The account status has two sources that overwrite each other: the query made when the
// view is shown and the monitor's own answer on a change. The static helpers translate states into
// symbols, colours and text.
constexpr int symbolSize = 16;

QLabel* symbolLabel(const QString& symbol, const QColor& color, QWidget* parent)
{
    auto* label = new QLabel(parent);
    // Rendered for the parent's pixel ratio so that it stays sharp on scaled displays; the fixed
    // size below is in logical pixels.
    label->setPixmap(Toolcrate::Symbol::image(symbol, symbolSize, color, parent->devicePixelRatioF()));
    label->setFixedSize(symbolSize, symbolSize);
    return label;
}

/// A titled group on a rounded background, as the other settings panes draw theirs.
QVBoxLayout* section(const char* header, QVBoxLayout* root, QWidget* parent)
{
    auto* title = new QLabel(qtTrId(header), parent);
    QFont font = title->font();
    font.setBold(true);
    title->setFont(font);
    root->addWidget(title);
    auto* group = new QFrame(parent);
    group->setFrameShape(QFrame::StyledPanel);
    auto* rows = new QVBoxLayout(group);
    root->addWidget(group);
    // Only this inner layout is emptied and refilled by refresh(); the title and the frame live as
    // long as the view.
    return rows;
}

// takeAt() hands over the layout item but not its widget, so both are deleted, the widget first
// because it is reached through the item. Rows must be single widgets: a nested layout would leave
// its own widgets behind.
void clear(QVBoxLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

} // namespace

SyncDetailView::SyncDetailView(Monitor& monitor, std::function<void()> onSyncNow,
                               std::function<AccountStatus()> accountStatus, QWidget* parent)
    : QWidget(parent), m_monitor(monitor), m_onSyncNow(std::move(onSyncNow)), m_accountQuery(std::move(accountStatus))
{
    setObjectName(u"syncDetail"_s);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    m_availability = section("Availability", root, this);
    m_status = section("Status", root, this);

    auto* button = new QWidget(this);
    auto* stack = new QStackedLayout(button);
    // Keeps both widgets in the same place and visible together, where the default mode would show
    // just one. The first one added becomes the current one and is raised above the other.
    stack->setStackingMode(QStackedLayout::StackAll);
    m_syncNow = new QPushButton(Toolcrate::Symbol::icon(u"arrow.clockwise.icloud"), qtTrId("Sync Now"), button);
    m_syncNow->setObjectName(u"syncNow"_s);
    m_spinner = new Toolcrate::BusyIndicator(16, button);
    m_spinner->setVisible(false);
    stack->addWidget(m_spinner);
    stack->addWidget(m_syncNow);
    root->addWidget(button, 0, Qt::AlignLeft);

    m_footer = new QLabel(this);
    m_footer->setAlignment(Qt::AlignHCenter);
    QFont small = m_footer->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    m_footer->setFont(small);
    m_footer->setForegroundRole(QPalette::PlaceholderText);
    root->addWidget(m_footer);
    root->addStretch();

    connect(m_syncNow, &QPushButton::clicked, this, &SyncDetailView::syncNow);
    // Having this view as the context ends the connection when the view is destroyed, so the
    // lambda cannot run on a dead object.
    connect(&m_monitor, &Monitor::changed, this, [this] {
        // Only a change of the observer's account moves the row; the first drawing keeps its own answer.
        const std::optional<bool> account = m_monitor.accountAvailable();
        // Three answers are mapped: none yet gives couldNotDetermine, true gives available and
        // false gives noAccount. The finer states, restricted and temporarilyUnavailable, can only
        // come from the account query.
        m_accountStatus = !account ? AccountStatus::couldNotDetermine
                                   : (*account ? AccountStatus::available : AccountStatus::noAccount);
        refresh();
    });
    // Has to come last, since refresh() uses both groups, the button, the spinner and the footer.
    // It also sets the spinner's first visibility.
    refresh();
}

// Only posts the request and returns nothing about its outcome; progress is seen through the
// monitor.
void SyncDetailView::requestSync()
{
    Platform::NotificationCenter::defaultCenter().post(Platform::CloudSync::syncRequest);
}

// Lists the kinds without a default branch, and the final return covers a value outside them.
SyncDetailView::Indicator SyncDetailView::indicator(Monitor::PhaseState::Kind phase)
{
    using Kind = Monitor::PhaseState::Kind;
    switch (phase) {
    case Kind::notStarted:
        return Indicator::unknown;
    case Kind::inProgress:
        return Indicator::progress;
    case Kind::succeeded:
        return Indicator::success;
    case Kind::failed:
        return Indicator::failure;
    }
    return Indicator::unknown;
}

// An undetermined account is drawn as unknown rather than as a failure; the three states in which
// the folder cannot be used share the failure mark.
SyncDetailView::Indicator SyncDetailView::accountIndicator(AccountStatus status)
{
    switch (status) {
    case AccountStatus::couldNotDetermine:
        return Indicator::unknown;
    case AccountStatus::available:
        return Indicator::success;
    case AccountStatus::restricted:
    case AccountStatus::noAccount:
    case AccountStatus::temporarilyUnavailable:
        return Indicator::failure;
    }
    return Indicator::unknown;
}

// Builds up to three lines in a fixed order: the state, the error if there is one, and advice when
// choosing a folder can help. For noAccount with the error "x" the result is "No sync folder is
// chosen.", "x" and the advice; for available without an error it is a single line.
QString SyncDetailView::accountSubtitle(AccountStatus status, const QString& error)
{
    QStringList lines;
    switch (status) {
    case AccountStatus::couldNotDetermine:
        lines << u"The state of the sync folder can’t be determined."_s;
        break;
    case AccountStatus::available:
        lines << u"The sync folder is available."_s;
        break;
    case AccountStatus::restricted:
        lines << u"The sync folder can’t be read or written."_s;
        break;
    case AccountStatus::noAccount:
        lines << u"No sync folder is chosen."_s;
        break;
    case AccountStatus::temporarilyUnavailable:
        lines << u"The sync folder can’t be reached right now."_s;
        break;
    }
    if (!error.isEmpty())
        lines << error;
    if (status == AccountStatus::noAccount || status == AccountStatus::restricted ||
        status == AccountStatus::temporarilyUnavailable)
        lines << u"Choose a sync folder that this user can read and write."_s;
    return lines.join(u'\n');
}

QString SyncDetailView::summarySymbol(Monitor::SummaryStatus status)
{
    using S = Monitor::SummaryStatus;
    switch (status) {
    case S::noNetwork:
    case S::notStarted:
        return u"bolt.horizontal.icloud"_s;
    case S::accountNotAvailable:
        return u"lock.icloud"_s;
    case S::error:
        return u"exclamationmark.icloud"_s;
    case S::notSyncing:
        return u"xmark.icloud"_s;
    case S::inProgress:
        return u"arrow.clockwise.icloud"_s;
    case S::succeeded:
        return u"icloud"_s;
    // Leaves the switch, so it shares the symbol of a value outside the list.
    case S::unknown:
        break;
    }
    return u"icloud.slash"_s;
}

// An unknown state is red like an error, while states such as noNetwork, notStarted and inProgress
// fall to the neutral grey.
QColor SyncDetailView::summaryColor(Monitor::SummaryStatus status)
{
    using S = Monitor::SummaryStatus;
    switch (status) {
    case S::succeeded:
        return QColor(Qt::darkGreen);
    case S::error:
    case S::notSyncing:
    case S::unknown:
        return QColor(Qt::red);
    default:
        return QColor(Qt::gray);
    }
}

QStringList SyncDetailView::footerLines() const
{
    QStringList lines;
    // Converts to local time before formatting, so the footer shows the user's clock in the short
    // format of the default locale.
    const auto when = [](const QDateTime& at) { return QLocale().toString(at.toLocalTime(), QLocale::ShortFormat); };
    const Monitor::PhaseState import = m_monitor.state(Monitor::Phase::import);
    // A time is shown only while the phase's current state is succeeded; when a new import starts
    // or fails, its line disappears.
    if (import.kind == Monitor::PhaseState::Kind::succeeded)
        lines << qtTrId("Downloaded at %@").arg(when(import.ended));
    const Monitor::PhaseState exported = m_monitor.state(Monitor::Phase::export_);
    if (exported.kind == Monitor::PhaseState::Kind::succeeded)
        lines << qtTrId("Uploaded at %@").arg(when(exported.ended));
    return lines;
}

void SyncDetailView::syncNow()
{
    // Raised before refresh(), so the button is already drawn as busy when the request goes out.
    ++m_syncing;
    refresh();
    requestSync();
    // The callback is optional, and the notification has been posted by the time it runs.
    if (m_onSyncNow)
        m_onSyncNow();
    // Each press ends its own busy state; the state says a sync was asked for, not that one is running.
    QTimer::singleShot(syncingMilliseconds, this, [this] {
        m_syncing = 0;
        refresh();
    });
}

// Asks again at each showing, because the folder's state may have changed while the view was
// hidden. Without a query the status stays as it was.
void SyncDetailView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_accountQuery) {
        m_accountStatus = m_accountQuery();
        refresh();
    }
}

// Builds one row from its data: symbol, title with an optional subtitle, and indicator. The row
// keeps no link to the data, so a change needs a new row.
QWidget* SyncDetailView::makeRow(const Row& row, QWidget* parent)
{
    auto* widget = new QWidget(parent);
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(symbolLabel(row.symbol, palette().color(QPalette::WindowText), widget));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto* title = new QLabel(row.title, widget);
    title->setTextFormat(Qt::PlainText);
    texts->addWidget(title);
    if (!row.subtitle.isEmpty()) {
        auto* subtitle = new QLabel(row.subtitle, widget);
        // Error texts come from outside this view; as plain text, a "<" in them is shown and not
        // read as markup.
        subtitle->setTextFormat(Qt::PlainText);
        subtitle->setWordWrap(true);
        QFont small = subtitle->font();
        // Relative to the label's own font: 10 points become 8.5.
        small.setPointSizeF(small.pointSizeF() * 0.85);
        subtitle->setFont(small);
        QPalette secondary = subtitle->palette();
        secondary.setColor(QPalette::WindowText, Toolcrate::Color::secondaryLabel(palette()));
        subtitle->setPalette(secondary);
        texts->addWidget(subtitle);
    }
    // The stretch of 1 pushes the indicator to the trailing edge, so the marks line up across
    // rows.
    layout->addLayout(texts, 1);
    switch (row.indicator) {
    case Indicator::unknown:
        layout->addWidget(symbolLabel(u"circle"_s, Toolcrate::Color::secondaryLabel(palette()), widget));
        break;
    case Indicator::progress:
        layout->addWidget(new Toolcrate::BusyIndicator(symbolSize, widget));
        break;
    case Indicator::failure:
        layout->addWidget(symbolLabel(u"exclamationmark.triangle.fill"_s, QColor(0xE0, 0xA8, 0x00), widget));
        break;
    case Indicator::success:
        layout->addWidget(symbolLabel(u"checkmark.circle.fill"_s, QColor(Qt::darkGreen), widget));
        break;
    }
    return widget;
}

// Collects the rows first and then rebuilds both groups. The position in m_rows decides the group:
// the first two go to availability, the rest below the summary line.
void SyncDetailView::refresh()
{
    const auto errorText = [](const std::optional<QString>& error) { return error.value_or(QString()); };
    // An absent answer counts as no network, so the row shows a failure until the monitor knows
    // better.
    const bool network = m_monitor.networkAvailable().value_or(false);
    m_rows = {
        {u"wifi"_s, u"Network"_s, QString(), network ? Indicator::success : Indicator::failure},
        {u"person.icloud"_s, u"Sync Folder"_s, accountSubtitle(m_accountStatus), accountIndicator(m_accountStatus)},
        {u"link.icloud"_s, u"Setup"_s, errorText(m_monitor.error(Monitor::Phase::setup)),
         indicator(m_monitor.state(Monitor::Phase::setup).kind)},
        {u"icloud.and.arrow.down"_s, u"Import"_s, errorText(m_monitor.error(Monitor::Phase::import)),
         indicator(m_monitor.state(Monitor::Phase::import).kind)},
        {u"icloud.and.arrow.up"_s, u"Export"_s, errorText(m_monitor.error(Monitor::Phase::export_)),
         indicator(m_monitor.state(Monitor::Phase::export_).kind)},
    };
    // Appended last and only when there is an error, so the list has five rows without it and six
    // with it.
    if (const std::optional<QString> last = m_monitor.lastSyncError())
        m_rows.append({u"xmark.icloud"_s, u"Last Sync"_s, *last, Indicator::failure});

    // The old rows must go first; otherwise each refresh would add a second set below them.
    clear(m_availability);
    clear(m_status);
    for (int i = 0; i < 2; ++i)
        m_availability->addWidget(makeRow(m_rows.at(i), this));
    const Monitor::SummaryStatus status = m_monitor.summaryStatus();
    auto* summary = new QWidget(this);
    auto* line = new QHBoxLayout(summary);
    line->setContentsMargins(4, 2, 4, 2);
    line->addWidget(symbolLabel(summarySymbol(status), palette().color(QPalette::WindowText), summary));
    auto* text = new QLabel(Monitor::summaryText(status), summary);
    text->setObjectName(u"summary"_s);
    line->addWidget(text, 1);
    line->addWidget(symbolLabel(u"circle.fill"_s, summaryColor(status), summary));
    m_status->addWidget(summary);
    // Starts after the two availability rows: with five rows this adds 2 to 4, and with a last
    // error also 5.
    for (int i = 2; i < m_rows.size(); ++i)
        m_status->addWidget(makeRow(m_rows.at(i), this));

    // Emptied rather than hidden, so the button keeps its place under the spinner and stays pressable.
    m_syncNow->setFlat(isSyncing());
    m_syncNow->setText(isSyncing() ? QString() : qtTrId("Sync Now"));
    m_syncNow->setIcon(isSyncing() ? QIcon() : Toolcrate::Symbol::icon(u"arrow.clockwise.icloud"));
    m_spinner->setVisible(isSyncing());
    m_footer->setText(footerLines().join(u'\n'));
    // An empty label would still take up a line, so it is hidden until a phase has succeeded.
    m_footer->setVisible(!m_footer->text().isEmpty());
}

} // namespace Clipnest
