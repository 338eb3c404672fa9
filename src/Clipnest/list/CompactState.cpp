// SPDX-License-Identifier: GPL-3.0-or-later
#include "CompactState.h"

namespace Clipnest
{

void CompactState::setSelection(const Selection& selection)
{
    m_selection = selection;
    emit selectionChanged();
    emit selectionSet(m_selection);
}

void CompactState::setSearchText(const QString& text)
{
    // Setting the same text again emits nothing, whereas `setSelection` announces its value even
    // when it is unchanged.
    if (m_searchText == text)
        return;
    m_searchText = text;
    emit searchTextChanged();
}

} // namespace Clipnest
