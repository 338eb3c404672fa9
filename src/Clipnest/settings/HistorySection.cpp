// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/settings/HistorySection.h"

#include "Clipnest/model/Database.h"
#include "Clipnest/settings/PaneBindings.h"
#include "Toolcrate/interface/BusyIndicator.h"
#include "Toolcrate/interface/Color.h"

#include <QHBoxLayout>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

namespace
{
using KeepPeriod = Preference::KeepPeriod;
} // namespace

// Lays out two rows: the period picker, bound straight to the store, and the clear button, which
// works on the database through askToClear() and clear().
HistorySection::HistorySection(Store& store, Database* database, QWidget* parent)
    : SettingsForm::Section(qtTrId("history"), parent), m_database(database)
{
    setObjectName(u"history"_s);
    // A new period deletes nothing now; the retention applies it at the next launch.
    addRow(
        qtTrId("settings.keepHistory"),
        PaneBindings::boundPicker(store, qtTrId("settings.keepHistory"), PaneBindings::titledCases<KeepPeriod>(),
                                  PaneBindings::preference<KeepPeriod>(
                                      store, [](const Preference& preference) { return preference.keepPeriod; },
                                      [](Preference& preference, KeepPeriod value) { preference.keepPeriod = value; }),
                                  this, "settings.keepHistory"),
        qtTrId("settings.keepHistory.hint"));

    // The button and the busy indicator share this one cell; setClearing() shows one and hides the
    // other.
    auto* trailing = new QWidget;
    auto* layout = new QHBoxLayout(trailing);
    layout->setContentsMargins(0, 0, 0, 0);
    m_busy = new Toolcrate::BusyIndicator(16, trailing);
    m_busy->setObjectName(u"clearing"_s);
    // Matches the initial m_isClearing of false. The explicit hide also keeps the indicator hidden
    // when its parent is shown.
    m_busy->hide();
    layout->addWidget(m_busy);
    m_clear = new QPushButton(qtTrId("clear"), trailing);
    m_clear->setObjectName(u"clear"_s);
    // The visible label is the short "clear"; a screen reader gets the full phrase, since the
    // row's title is a separate widget.
    m_clear->setAccessibleName(qtTrId("settings.clearAllHistory"));
    QPalette red = m_clear->palette();
    red.setColor(QPalette::ButtonText, Toolcrate::Color::systemRed());
    m_clear->setPalette(red);
    connect(m_clear, &QPushButton::clicked, this, &HistorySection::askToClear);
    layout->addWidget(m_clear);
    addRow(qtTrId("settings.clearAllHistory"), trailing, qtTrId("settings.removeAllData"));
}

// Opens the alert and returns at once. The answer arrives later through the button's signal, so
// callers must not expect the history to be gone on return.
void HistorySection::askToClear()
{
    auto* alert = new QMessageBox(QMessageBox::Warning, u"Clipnest"_s, qtTrId("alert.clearAll.message"),
                                  QMessageBox::NoButton, window());
    alert->setObjectName(u"clearAlert"_s);
    // Each call makes a new alert, which frees itself when it closes, whatever the answer.
    alert->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* clear = alert->addButton(qtTrId("clear"), QMessageBox::DestructiveRole);
    clear->setObjectName(u"confirmClear"_s);
    // The single button with the reject role is also what Escape triggers.
    QPushButton* cancel = alert->addButton(qtTrId("cancel"), QMessageBox::RejectRole);
    cancel->setObjectName(u"cancelClear"_s);
    // Return lands on cancel, so a stray key press does not delete the history.
    alert->setDefaultButton(cancel);
    // Tied to this button's own click, so closing the alert in another way clears nothing.
    connect(clear, &QPushButton::clicked, this, &HistorySection::clear);
    alert->open();
}

void HistorySection::clear()
{
    // A second call during a running clear is dropped. Without a database it returns before the
    // busy state is set, because no completion would come to end it.
    if (m_isClearing || !m_database)
        return;
    // Set before the request starts, so the completion is what ends the busy state however soon it
    // runs.
    setClearing(true);
    // The section may be destroyed while the deletion runs; the guarded pointer then reads null
    // and the completion does nothing.
    m_database->clearHistory([self = QPointer(this)] {
        if (!self)
            return;
        // Reset before the signal, so a slot of didClear() sees isClearing() as false and may
        // start another clear.
        self->setClearing(false);
        emit self->didClear();
    });
}

// The one place that changes the flag after construction, which keeps it in step with the two
// widgets. Hiding the button also prevents a second click during a clear.
void HistorySection::setClearing(bool clearing)
{
    m_isClearing = clearing;
    m_busy->setVisible(clearing);
    m_clear->setVisible(!clearing);
}

} // namespace Clipnest
