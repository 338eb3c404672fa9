// SPDX-License-Identifier: GPL-3.0-or-later
#include "StatusMenu.h"

#include "Clipnest/model/Store.h"
#include "Clipnest/paste/PasteStackManager.h"
#include "Toolcrate/interface/MenuHandler.h"
#include "Toolcrate/interface/Symbol.h"

#include <QAction>
#include <QMenu>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

StatusMenu::StatusMenu(Toolcrate::MenuHandler& handler, Store& store, Actions actions, QObject* parent)
    : QObject(parent), m_handler(handler), m_store(store), m_actions(std::move(actions))
{}

StatusMenu::~StatusMenu() = default;

QUrl StatusMenu::productPage()
{
    return QUrl(u"https://quietmill42.com/clipnest"_s);
}

void StatusMenu::togglePasteStack(PasteStackManager& stacks, bool takesKeyboard)
{
    if (PasteStackWindowHandle* window = stacks.window()) {
        // Its close handler stops the collecting and forgets the window.
        window->close();
        return;
    }
    stacks.showWindow();
    stacks.setActive(true);
    if (takesKeyboard && stacks.window())
        stacks.window()->takeKeyboard();
}

void StatusMenu::fill()
{
    if (!m_handler.items().empty())
        return;
    // The pause entry comes first and takes its title from the switch right after.
    m_handler.add(QString(), QIcon(), [this] { togglePause(); });
    if (m_actions.updatePauseItem)
        m_actions.updatePauseItem();
    QMenu& menu = m_handler.menu();
    menu.addSeparator();
    const auto add = [this](const char* titleKey, QStringView symbol, std::function<void()> action) {
        const bool available = static_cast<bool>(action);
        m_handler.add(qtTrId(titleKey), Toolcrate::Symbol::icon(symbol), std::move(action));
        m_handler.items().back().menuItem->setEnabled(available);
    };
    add(QT_TRID_NOOP("queue"), u"rectangle.stack", m_actions.togglePasteStack);
    add(QT_TRID_NOOP("captureText"), u"text.viewfinder", m_actions.captureText);
    menu.addSeparator();
    add(QT_TRID_NOOP("about"), u"person", m_actions.openUrl ? std::function<void()>([this] { openAbout(); }) : nullptr);
    add(QT_TRID_NOOP("settings"), u"wrench.fill", m_actions.openSettings);
    add(QT_TRID_NOOP("mainWindow"), u"macwindow", m_actions.showMainWindow);
    menu.addSeparator();
    add(QT_TRID_NOOP("quit"), u"power", m_actions.quit);
}

void StatusMenu::togglePause()
{
    m_store.update([](Preference& preference) { preference.enablesTracking = !preference.enablesTracking; });
    if (m_actions.updatePauseItem)
        m_actions.updatePauseItem();
}

void StatusMenu::openAbout()
{
    if (m_actions.openUrl)
        m_actions.openUrl(productPage());
}

} // namespace Clipnest
