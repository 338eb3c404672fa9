// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/ClipboardItem.h"
#include "Clipnest/model/ListController.h"

#include <QObject>
#include <QPointer>

#include <vector>

namespace Clipnest
{

class ItemsLoader;

/// The clips one list shows, written only by its loader, and the view that shows them, which it keeps weakly.
/// The list state of each clip window is one. Main thread only.
class ListItems : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    const std::vector<ClipboardItem>& items() const { return m_items; }
    ListController* controller() const { return m_controller; }
    /// Set by the list view when it makes its controller.
    void setController(ListController* controller) { m_controller = controller; }
    /// Lets the records go while no window shows them, with what the view made for them; the next load
    /// publishes them again.
    void dropItems();

signals:
    void itemsChanged();

private:
    friend class ItemsLoader;
    void setItems(std::vector<ClipboardItem> items);

    std::vector<ClipboardItem> m_items;
    QPointer<ListController> m_controller;
};

} // namespace Clipnest
