// SPDX-License-Identifier: GPL-3.0-or-later
#include "MenuHandler.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace Toolcrate
{

// Ties menu entries to closures: `add` stores each new action beside its closure, and the menu's
// `triggered` signal leads to `handle`, which finds the entry by the action's address.
MenuHandler::MenuHandler(QObject* parent) : MenuHandler(*new QMenu, parent)
{
    // The delegated constructor keeps only a plain pointer, so ownership of the new menu is taken
    // here.
    m_ownMenu.reset(m_menu);
}

MenuHandler::MenuHandler(QMenu& menu, QObject* parent) : QObject(parent), m_menu(&menu)
{
    // One connection for every entry, so the handler alone decides which closure an entry runs.
    connect(m_menu, &QMenu::triggered, this, [this](QAction* action) { handle(action); });
}

MenuHandler::~MenuHandler() = default;

void MenuHandler::add(const QString& title, const QIcon& image, std::function<void()> action)
{
    // The menu is the action's parent and deletes it.
    auto* menuItem = new QAction(image, title, m_menu);
    m_menu->addAction(menuItem);
    m_items.push_back(Item{menuItem, std::move(action)});
}

void MenuHandler::show(const QWidget& anchor, const QWidget& parent)
{
    m_menu->popup(parent.mapToGlobal(anchor.geometry().topLeft()));
}

void MenuHandler::handle(const QAction* sender)
{
    for (const Item& item : m_items) {
        if (item.menuItem == sender) {
            // Calling an empty std::function would throw, so an entry without a closure does
            // nothing.
            if (item.action)
                item.action();
            return;
        }
    }
}

} // namespace Toolcrate
