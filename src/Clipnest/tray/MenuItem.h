// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAction>
#include <QIcon>
#include <QKeySequence>
#include <QString>

#include <functional>
#include <optional>

namespace Clipnest
{

/// A menu entry that runs a closure when chosen; the clip context menus are made of them. Main thread.
class MenuItem : public QAction
{
    Q_OBJECT

public:
    /// An entry without a closure, as the plain action constructors make it.
    explicit MenuItem(const QString& title = {}, QObject* parent = nullptr);
    /// `keyEquivalent` is the key alone; `modifiers` none means no modifier. A `symbol` name wins over `image`.
    MenuItem(const QString& title, const QString& keyEquivalent, std::optional<Qt::KeyboardModifiers> modifiers,
             const QString& symbol, const QIcon& image, std::function<void()> action, QObject* parent = nullptr);

    void handleAction();

private:
    std::function<void()> m_actionClosure;
};

} // namespace Clipnest
