// SPDX-License-Identifier: GPL-3.0-or-later
#include "SideWindowState.h"

namespace Clipnest
{

// Stores the selection and the search text and announces them: a selection each time it is set, a
// text only when it differs.
void SideWindowState::setSelection(const Selection& selection)
{
    m_selection = selection;
    emit selectionChanged();
    emit selectionSet(m_selection);
}

void SideWindowState::setSearchText(const QString& text)
{
    if (m_searchText == text)
        return;
    m_searchText = text;
    emit searchTextChanged();
}

} // namespace Clipnest
