// SPDX-License-Identifier: GPL-3.0-or-later
#include "MenuItem.h"

#include "Toolcrate/interface/Symbol.h"

namespace Clipnest
{

// Turns a menu choice into a call of a stored closure. The longer constructor delegates to this
// one, so both connect the trigger exactly once.
MenuItem::MenuItem(const QString& title, QObject* parent) : QAction(title, parent)
{
    connect(this, &QAction::triggered, this, &MenuItem::handleAction);
}

MenuItem::MenuItem(const QString& title, const QString& keyEquivalent, std::optional<Qt::KeyboardModifiers> modifiers,
                   const QString& symbol, const QIcon& image, std::function<void()> action, QObject* parent)
    : MenuItem(title, parent)
{
    m_actionClosure = std::move(action);
    if (!keyEquivalent.isEmpty()) {
        // Only the first key counts, without its own modifiers: "Ctrl+K" with ShiftModifier
        // becomes Shift+K.
        const QKeySequence key(keyEquivalent);
        if (!key.isEmpty())
            setShortcut(QKeySequence(key[0].key() | modifiers.value_or(Qt::NoModifier)));
    }
    setIcon(symbol.isEmpty() ? image : Toolcrate::Symbol::icon(symbol));
    if (!symbol.isEmpty())
        setToolTip(title);
}

void MenuItem::handleAction()
{
    // The short constructor leaves the closure empty, and calling an empty std::function throws.
    if (m_actionClosure)
        m_actionClosure();
}

} // namespace Clipnest
