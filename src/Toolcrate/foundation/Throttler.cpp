// SPDX-License-Identifier: GPL-3.0-or-later
#include "Throttler.h"

#include "Platform/base/DispatchQueue.h"

namespace Toolcrate
{

Throttler::Throttler(std::chrono::duration<double> timeFrame, Platform::DispatchQueue& queue, Now now)
    : m_timeFrame(timeFrame), m_queue(queue), m_now(std::move(now))
{}

void Throttler::run(std::function<void()> action)
{
    const Clock::time_point now = m_now();
    if (m_runAt) {
        const std::chrono::duration<double> elapsed = now - *m_runAt;
        // A clock that went back (elapsed below zero) says nothing about the gap, so the call is let through
        // rather than dropped until the clock catches up again.
        if (elapsed >= elapsed.zero() && elapsed < m_timeFrame)
            return;
    }
    m_queue.async(std::move(action));
    m_runAt = now;
}

} // namespace Toolcrate
