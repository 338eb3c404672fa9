// SPDX-License-Identifier: GPL-3.0-or-later
#include "ListItems.h"

namespace Clipnest
{

void ListItems::setItems(std::vector<ClipboardItem> items)
{
    m_items = std::move(items);
    emit itemsChanged();
}

void ListItems::dropItems()
{
    if (m_items.empty())
        return;
    // Swapped out, so the vector's buffer goes too.
    std::vector<ClipboardItem>().swap(m_items);
    emit itemsChanged();
}

} // namespace Clipnest
