// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <functional>
#include <optional>

namespace Platform
{
class DispatchQueue;
}

namespace Toolcrate
{

/// Runs the first action of a burst on `queue` and drops every further call that comes less than `timeFrame`
/// after the last one that ran. Time is read from a monotonic clock, so a change of the wall clock neither
/// drops nor lets through calls. Call `run` from one thread or serial queue; the queue is borrowed.
class Throttler
{
public:
    using Clock = std::chrono::steady_clock;
    /// Where the throttler reads the time; tests hand in a clock they move themselves.
    using Now = std::function<Clock::time_point()>;

    Throttler(std::chrono::duration<double> timeFrame, Platform::DispatchQueue& queue, Now now = Clock::now);

    std::chrono::duration<double> timeFrame() const { return m_timeFrame; }
    Platform::DispatchQueue& queue() const { return m_queue; }
    /// Start time of the last accepted call; none before the first.
    std::optional<Clock::time_point> runAt() const { return m_runAt; }

    void run(std::function<void()> action);

private:
    const std::chrono::duration<double> m_timeFrame;
    Platform::DispatchQueue& m_queue;
    const Now m_now;
    std::optional<Clock::time_point> m_runAt;
};

} // namespace Toolcrate
