// SPDX-License-Identifier: GPL-3.0-or-later
#include "ListItems.h"

namespace Clipnest
{

void ListItems::setItems(std::vector<ClipboardItem> items)
{
    m_items = std::move(items);
    emit itemsChanged();
}

} // namespace Clipnest
