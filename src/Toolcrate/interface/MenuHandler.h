// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QWidget;

namespace Toolcrate
{

/// A menu whose entries run closures. The handler owns its entries and their closures, and the menu unless it
/// was given one that belongs to someone else; the caller keeps the handler alive as long as the menu can be
/// shown. Main thread only.
class MenuHandler : public QObject
{
    Q_OBJECT

public:
    struct Item
    {
        QAction* menuItem = nullptr;
        std::function<void()> action;
    };

    /// Makes a new empty menu of its own.
    explicit MenuHandler(QObject* parent = nullptr);
    /// Adds its entries to `menu`, which its owner keeps alive as long as the handler.
    explicit MenuHandler(QMenu& menu, QObject* parent = nullptr);
    ~MenuHandler() override;

    QMenu& menu() const { return *m_menu; }
    /// The added entries in the order of adding. A caller that changes the list keeps the menu in step.
    std::vector<Item>& items() { return m_items; }
    const std::vector<Item>& items() const { return m_items; }

    /// Appends an entry without a shortcut; a null icon shows no image.
    void add(const QString& title, const QIcon& image, std::function<void()> action);
    /// Pops the menu up at the top-left corner of `anchor`, given in the coordinates of `parent`.
    void show(const QWidget& anchor, const QWidget& parent);
    /// Runs the closure of the entry that is `sender` itself; an entry added some other way runs nothing.
    void handle(const QAction* sender);

private:
    std::unique_ptr<QMenu> m_ownMenu;
    QMenu* m_menu;
    std::vector<Item> m_items;
};

} // namespace Toolcrate
