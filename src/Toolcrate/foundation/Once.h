// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

namespace Toolcrate
{

/// Runs a closure the first time only. The mark is set after the closure returns, so a call from inside the
/// closure runs it again. Not synchronised: use it from one thread or serial queue.
class Once
{
public:
    void run(const std::function<void()>& action);

private:
    bool m_already = false;
};

} // namespace Toolcrate
