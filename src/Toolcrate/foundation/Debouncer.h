// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

namespace Platform
{
class DispatchQueue;
class DispatchWorkItem;
} // namespace Platform

namespace Toolcrate
{

/// Runs only the last action of a burst, `delay` after that last call, on `queue`.
/// `run` and `cancel` may be called from any thread. The queue is borrowed and must outlive the debouncer;
/// an action already scheduled still runs when the debouncer goes away first.
class Debouncer
{
public:
    Debouncer(std::chrono::duration<double> delay, Platform::DispatchQueue& queue);
    ~Debouncer();
    Debouncer(const Debouncer&) = delete;
    Debouncer& operator=(const Debouncer&) = delete;

    std::chrono::duration<double> delay() const { return m_delay; }
    Platform::DispatchQueue& queue() const { return m_queue; }

    /// Cancels the pending action, if any, and schedules `action` in its place.
    void run(std::function<void()> action);
    /// Cancels the pending action; one already running finishes.
    void cancel();

private:
    const std::chrono::duration<double> m_delay;
    Platform::DispatchQueue& m_queue;
    std::mutex m_mutex;
    std::shared_ptr<Platform::DispatchWorkItem> m_workItem;
};

} // namespace Toolcrate
