// SPDX-License-Identifier: GPL-3.0-or-later
#include "ItemVisualTextView.h"

namespace Clipnest
{

// Passes the string to the inherited setString(), leaving its display to the base class.
ItemVisualTextView::ItemVisualTextView(const QString& string, QWidget* parent) : PreviewTextView(parent)
{
    setString(string);
}

} // namespace Clipnest
