// SPDX-License-Identifier: GPL-3.0-or-later
#include "Once.h"

namespace Toolcrate
{

// Runs the closure on every call until one returns normally; an exception leaves the mark unset.
void Once::run(const std::function<void()>& action)
{
    if (m_already)
        return;
    action();
    m_already = true;
}

} // namespace Toolcrate
