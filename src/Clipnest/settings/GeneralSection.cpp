// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/settings/GeneralSection.h"

#include "Clipnest/actions/UpdateService.h"
#include "Clipnest/settings/LoginItem.h"
#include "Clipnest/settings/PaneBindings.h"
#include "Platform/base/Log.h"
#include "Toolcrate/interface/Color.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

namespace
{

// Fills the general section of the settings: start at login, the window switches, the side
// window's edge, the quit confirmation and the update check. The preference rows read and write
// the store, while the login switch asks the login item directly, and the update button reports in
// a message box. The edge cells write to the store when clicked and take their checked state from
// it. The catalogue keys of the edges serve as both object names and translation ids.
QString positionKey(Preference::Position position)
{
    switch (position) {
    case Preference::Position::left:
        return u"position.left"_s;
    case Preference::Position::right:
        return u"position.right"_s;
    case Preference::Position::top:
        return u"position.top"_s;
    case Preference::Position::bottom:
        return u"position.bottom"_s;
    }
    return {};
}

// The login item is captured by reference and must outlive `owner`, whose end also ends the
// connection.
QCheckBox* launchAtLogin(LoginItem& loginItem, QObject* owner)
{
    QCheckBox* toggle = PaneBindings::formSwitch(qtTrId("launchAtLogin"), false, "launchAtLogin");
    // The real state is set before the connection is made, so opening the pane does not write the
    // entry again.
    toggle->setChecked(loginItem.isEnabled());
    QObject::connect(toggle, &QCheckBox::toggled, owner, [&loginItem, toggle](bool on) {
        if (loginItem.setEnabled(on))
            return;
        qCWarning(Platform::Log::settings).noquote() << "Cannot change the autostart entry" << loginItem.filePath();
        // Setting the switch back would emit the signal again and start another attempt; the
        // blocker prevents that.
        const QSignalBlocker blocker(toggle);
        // Asks for the actual state instead of just inverting the switch, as a failed change does
        // not tell what is in place now.
        toggle->setChecked(loginItem.isEnabled());
    });
    return toggle;
}

} // namespace

// The cell draws only a picture, so its accessible name and tooltip are what name the edge in
// words.
GeneralSection::PositionCell::PositionCell(Preference::Position position, QWidget* parent)
    : QAbstractButton(parent), m_position(position)
{
    setCheckable(true);
    setAutoExclusive(false);
    setCursor(Qt::PointingHandCursor);
    setObjectName(positionKey(position));
    setAccessibleName(qtTrId(positionKey(position).toLatin1().constData()));
    setToolTip(accessibleName());
    // The Tab key reaches the cell, but a click does not move the focus to it.
    setFocusPolicy(Qt::TabFocus);
}

void GeneralSection::PositionCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath tile;
    tile.addRoundedRect(bounds, 6, 6);
    if (isSelected()) {
        QColor separator = palette().color(QPalette::WindowText);
        separator.setAlphaF(0.15f);
        painter.fillPath(tile, separator);
    }
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1));
        painter.drawPath(tile);
    }
    const QColor ink = isSelected() ? palette().color(QPalette::Highlight) : palette().color(QPalette::WindowText);
    // The 16-point screen inside 6 points of padding, with the half at the cell's edge filled.
    const QRectF screen(QPointF(bounds.center().x() - 8, bounds.center().y() - 7), QSizeF(16, 14));
    QRectF half = screen;
    switch (m_position) {
    case Preference::Position::left:
        // Setting the width keeps the left edge, while setLeft below keeps the right one. With a
        // screen from 6 to 22, left fills 6 to 14 and right fills 14 to 22.
        half.setWidth(screen.width() / 2);
        break;
    case Preference::Position::right:
        half.setLeft(screen.center().x());
        break;
    case Preference::Position::top:
        half.setHeight(screen.height() / 2);
        break;
    case Preference::Position::bottom:
        half.setTop(screen.center().y());
        break;
    }
    painter.setPen(QPen(ink, 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(screen, 2.5, 2.5);
    // The half is cut with the rounded outline, so the filled side keeps the screen's round
    // corners and is straight only in the middle.
    QPainterPath filled;
    filled.addRoundedRect(screen, 2.5, 2.5);
    QPainterPath side;
    side.addRect(half);
    painter.fillPath(filled.intersected(side), ink);
}

// Without a login item the row for it is left out; without an update service the check row stays,
// but its button is disabled.
GeneralSection::GeneralSection(Store& store, LoginItem* loginItem, UpdateService* updates, QWidget* parent)
    : SettingsForm::Section(qtTrId("general"), parent), m_updates(updates)
{
    setObjectName(u"general"_s);
    if (loginItem)
        addRow(qtTrId("launchAtLogin"), launchAtLogin(*loginItem, this));
    addRow(qtTrId("settings.anchorMainWindow"),
           PaneBindings::boundSwitch(store, qtTrId("settings.anchorMainWindow"),
                                     PaneBindings::preference(store, &Preference::anchorsMainWindow), this,
                                     "settings.anchorMainWindow"));
    addRow(qtTrId("settings.showInStatusMenu"),
           PaneBindings::boundSwitch(store, qtTrId("settings.showInStatusMenu"),
                                     PaneBindings::preference(store, &Preference::showsInTray), this,
                                     "settings.showInStatusMenu"));

    auto* cells = new QWidget;
    cells->setObjectName(u"settings.positionSideWindow"_s);
    auto* cellsLayout = new QHBoxLayout(cells);
    cellsLayout->setContentsMargins(0, 0, 0, 0);
    for (const auto position : allCases<Preference::Position>()) {
        auto* cell = new PositionCell(position, cells);
        cellsLayout->addWidget(cell);
        // A tap on the chosen edge writes it again; the pane hides the side window only for a new one.
        connect(cell, &QAbstractButton::clicked, this, [&store, position] {
            store.update([position](Preference& preference) { preference.position = position; });
        });
        // The checked state comes from the stored edge, so the cells agree with one another
        // without a button group, and a change made elsewhere shows here too.
        PaneBindings::followStore(store, this, [cell](const Preference& preference) {
            cell->setChecked(preference.position == cell->position());
        });
    }
    addRow(qtTrId("settings.positionSideWindow"), cells);

    // This preference goes through a getter and a setter, so the binding gets a pair of functions
    // where the switches above pass a member pointer.
    addRow(qtTrId("settings.confirmBeforeQuit"),
           PaneBindings::boundSwitch(store, qtTrId("settings.confirmBeforeQuit"),
                                     PaneBindings::preference<bool>(
                                         store,
                                         [](const Preference& preference) { return preference.confirmBeforeQuit(); },
                                         [](Preference& preference, bool on) { preference.setConfirmBeforeQuit(on); }),
                                     this, "settings.confirmBeforeQuit"));

    m_check = new QPushButton(qtTrId("Check"));
    m_check->setObjectName(u"checkForUpdates"_s);
    m_check->setEnabled(m_updates != nullptr);
    connect(m_check, &QPushButton::clicked, this, &GeneralSection::checkForUpdates);
    addRow(qtTrId("Check for Updates"), m_check);
}

void GeneralSection::checkForUpdates()
{
    if (!m_updates)
        return;
    // Disabled until the answer comes, so a second click cannot start another check meanwhile.
    m_check->setEnabled(false);
    // The guarded pointer covers an answer that arrives after the section is gone: it is dropped
    // and no box appears.
    m_updates->checkForUpdates([self = QPointer(this)](UpdateService::Check check) {
        if (!self)
            return;
        self->m_check->setEnabled(true);
        // It only tells: updating stays with the user and the package manager.
        auto* box = new QMessageBox(self->window());
        box->setObjectName(u"updateResult"_s);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowTitle(u"Clipnest"_s);
        // The result holds one of several outcomes; one that is neither an available update nor a
        // failure is shown as up to date.
        if (const auto* available = std::get_if<UpdateService::Available>(&check)) {
            box->setText(qtTrId("update.available").arg(available->version.toString()));
            // A release without a valid address is still announced, only without the button that
            // opens its page.
            if (available->releaseUrl.isValid()) {
                QPushButton* open = box->addButton(qtTrId("update.openReleasePage"), QMessageBox::AcceptRole);
                // The address is copied, because the result passed in no longer exists when the
                // button is clicked.
                connect(open, &QPushButton::clicked, box,
                        [url = available->releaseUrl] { QDesktopServices::openUrl(url); });
            }
            box->addButton(QMessageBox::Close);
        } else if (const auto* failed = std::get_if<UpdateService::Failed>(&check)) {
            box->setIcon(QMessageBox::Warning);
            box->setText(qtTrId("update.failed"));
            box->setInformativeText(failed->reason);
            box->addButton(QMessageBox::Close);
        } else {
            box->setText(qtTrId("update.upToDate"));
            box->addButton(QMessageBox::Close);
        }
        // Returns at once; the box deletes itself when closed.
        box->open();
    });
}

} // namespace Clipnest
