// SPDX-License-Identifier: GPL-3.0-or-later
#include "ItemPlainView.h"

#include "Clipnest/model/ClipboardItem.h"

namespace Clipnest
{

// Fills the inherited text view with the clip's string and fixes its size against layout
// stretching.
ItemPlainView::ItemPlainView(const ClipboardItem& item, QWidget* parent) : PreviewTextView(parent)
{
    setString(item.string);
    setFixedSize(contentSize);
}

} // namespace Clipnest
