// SPDX-License-Identifier: GPL-3.0-or-later
#include "LoadingState.h"

namespace Clipnest
{

void LoadingState::setLoading(bool loading)
{
    if (m_isLoading == loading)
        return;
    // Stored before the signal, so a directly connected slot already reads the new value.
    m_isLoading = loading;
    emit isLoadingChanged(loading);
}

void DropState::setDrop(bool drop)
{
    // Repeating the current value emits nothing.
    if (m_isDrop == drop)
        return;
    m_isDrop = drop;
    emit isDropChanged(drop);
}

} // namespace Clipnest
