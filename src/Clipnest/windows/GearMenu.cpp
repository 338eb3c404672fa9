// SPDX-License-Identifier: GPL-3.0-or-later
#include "GearMenu.h"

#include "Clipnest/model/Store.h"
#include "Toolcrate/interface/Symbol.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

namespace
{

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

GearMenu::GearMenu(Store& settings, Actions actions, QWidget* parent)
    : QMenu(parent), m_settings(settings), m_actions(std::move(actions))
{
    setObjectName(u"gearMenu"_s);
    connect(this, &QMenu::aboutToShow, this, &GearMenu::refresh);
    refresh();
}

void GearMenu::refresh()
{
    clear();
    const auto add = [this](const char* titleKey, QStringView symbol, const std::function<void()>& action) {
        QAction* entry = addAction(Toolcrate::Symbol::icon(symbol), qtTrId(titleKey));
        entry->setObjectName(QString::fromLatin1(titleKey));
        entry->setEnabled(bool(action));
        if (action)
            connect(entry, &QAction::triggered, this, [action] { action(); });
        return entry;
    };
    const bool tracking = m_settings.preference().enablesTracking;
    add(tracking ? "pause" : "resume", tracking ? u"pause.fill" : u"play.fill", [this] {
        m_settings.update([](Preference& preference) { preference.enablesTracking = !preference.enablesTracking; });
    });
    addSeparator();
    add("peerShare", u"paperplane", m_actions.peerShare);
    add("queue", u"rectangle.stack", m_actions.togglePasteStack);
    add("captureText", u"text.viewfinder", m_actions.captureText);
    addSeparator();
    add("writeReview", u"heart.fill", m_actions.writeReview);
    add("about", u"info.circle", m_actions.about);
    add("settings", u"wrench.fill", m_actions.openSettings);
    add("mainWindow", u"macwindow", m_actions.showMainWindow);
    addSeparator();
    QAction* clearAll = add("settings.clearAllHistory", u"trash",
                            m_actions.clearHistory ? std::function<void()>([this] {
                                // After the menu has closed: the confirmation is a window of its own.
                                QMetaObject::invokeMethod(this, &GearMenu::clearAll, Qt::QueuedConnection);
                            })
                                                   : std::function<void()>());
    clearAll->setEnabled(m_actions.clearHistory && !m_isClearing);
    addSeparator();
    add("quit", u"power", m_actions.quit);
}

void GearMenu::clearAll()
{
    if (m_isClearing || !m_actions.clearHistory)
        return;
    const bool confirmed = m_actions.confirmClear ? m_actions.confirmClear(parentWidget()) : askToClear(parentWidget());
    if (!confirmed)
        return;
    m_isClearing = true;
    refresh();
    m_actions.clearHistory([guard = QPointer(this)] {
        if (!guard)
            return;
        guard->m_isClearing = false;
        guard->refresh();
    });
}

} // namespace Clipnest
