// SPDX-License-Identifier: GPL-3.0-or-later
#include "GearMenu.h"

#include "Clipnest/model/Store.h"
#include "Toolcrate/interface/Symbol.h"

#include <QMessageBox>
#include <QMetaMethod>
#include <QPointer>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

namespace
{

// Builds the gear menu from the current preference and from which of its signals have a receiver.
// Most entries just emit a request signal for the owner to carry out; the pause entry changes the
// store itself. Clearing the history takes several steps: the entry queues clearAll(), which asks
// for confirmation, marks the clearing as running and emits the request. The owner must call
// finishClearing() afterwards, or the entry stays disabled.
bool askToClear(QWidget* parent)
{
    QMessageBox box(QMessageBox::Warning, qtTrId("Clipnest"), qtTrId("alert.clearAll.message"), QMessageBox::NoButton,
                    parent);
    QPushButton* clear = box.addButton(qtTrId("clear"), QMessageBox::DestructiveRole);
    box.addButton(qtTrId("cancel"), QMessageBox::RejectRole);
    box.exec();
    return box.clickedButton() == clear;
}

} // namespace

GearMenu::GearMenu(Store& settings, ConfirmClear confirmClear, QWidget* parent)
    : QMenu(parent), m_settings(settings), m_confirmClear(std::move(confirmClear))
{
    setObjectName(u"gearMenu"_s);
    // Refilling just before the menu shows picks up changes made while it was closed; the direct
    // call below gives it entries before its first opening.
    connect(this, &QMenu::aboutToShow, this, &GearMenu::refresh);
    refresh();
}

void GearMenu::refresh()
{
    // Drops the old entries together with their connections, so repeated refreshes do not pile up
    // duplicates.
    clear();
    const auto add = [this](const char* titleKey, QStringView symbol, const std::function<void()>& action) {
        QAction* entry = addAction(Toolcrate::Symbol::icon(symbol), qtTrId(titleKey));
        entry->setObjectName(QString::fromLatin1(titleKey));
        // An empty function marks an entry without effect: it is shown but disabled, and nothing
        // is connected.
        entry->setEnabled(bool(action));
        if (action)
            connect(entry, &QAction::triggered, this, [action] { action(); });
        return entry;
    };
    // A request nobody takes up would do nothing, so its entry is disabled.
    const auto request = [this, &add](const char* titleKey, QStringView symbol, void (GearMenu::*signal)()) {
        if (!isSignalConnected(QMetaMethod::fromSignal(signal)))
            return add(titleKey, symbol, {});
        // The member pointer is captured by value because the action runs long after refresh() has
        // returned.
        return add(titleKey, symbol, [this, signal] { emit(this->*signal)(); });
    };
    const bool tracking = m_settings.preference().enablesTracking;
    add(tracking ? "pause" : "resume", tracking ? u"pause.fill" : u"play.fill", [this] {
        m_settings.update([](Preference& preference) { preference.enablesTracking = !preference.enablesTracking; });
    });
    addSeparator();
    request("peerShare", u"paperplane", &GearMenu::peerShareRequested);
    request("queue", u"rectangle.stack", &GearMenu::pasteStackToggleRequested);
    request("captureText", u"text.viewfinder", &GearMenu::captureTextRequested);
    addSeparator();
    request("writeReview", u"heart.fill", &GearMenu::writeReviewRequested);
    request("about", u"info.circle", &GearMenu::aboutRequested);
    request("settings", u"wrench.fill", &GearMenu::settingsRequested);
    request("mainWindow", u"macwindow", &GearMenu::mainWindowRequested);
    addSeparator();
    const bool canClear = isSignalConnected(QMetaMethod::fromSignal(&GearMenu::clearHistoryRequested));
    QAction* clearAll = add("settings.clearAllHistory", u"trash",
                            canClear ? std::function<void()>([this] {
                                // After the menu has closed: the confirmation is a window of its own.
                                QMetaObject::invokeMethod(this, &GearMenu::clearAll, Qt::QueuedConnection);
                            })
                                     : std::function<void()>());
    // Narrows what add() has set: even with a receiver connected, the entry is off while a
    // clearing runs.
    clearAll->setEnabled(canClear && !m_isClearing);
    addSeparator();
    request("quit", u"power", &GearMenu::quitRequested);
}

void GearMenu::clearAll()
{
    // A call queued before the entry was disabled can still arrive here, and must not request a
    // second clearing.
    if (m_isClearing)
        return;
    const bool confirmed = m_confirmClear ? m_confirmClear(parentWidget()) : askToClear(parentWidget());
    if (!confirmed)
        return;
    // Set before the signal goes out: a receiver that finishes at once calls finishClearing()
    // inside the emit, and setting the flag afterwards would leave the entry disabled for good.
    m_isClearing = true;
    refresh();
    emit clearHistoryRequested();
}

void GearMenu::finishClearing()
{
    m_isClearing = false;
    refresh();
}

} // namespace Clipnest
