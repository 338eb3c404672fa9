// SPDX-License-Identifier: GPL-3.0-or-later
#include "Debouncer.h"

#include "Platform/base/DispatchQueue.h"

namespace Toolcrate
{

Debouncer::Debouncer(std::chrono::duration<double> delay, Platform::DispatchQueue& queue)
    : m_delay(delay), m_queue(queue)
{}

Debouncer::~Debouncer() = default;

void Debouncer::run(std::function<void()> action)
{
    auto item = std::make_shared<Platform::DispatchWorkItem>(std::move(action));
    // Rounded up so the action never runs before the full delay has passed.
    const auto delay = std::chrono::ceil<std::chrono::milliseconds>(m_delay);
    std::lock_guard lock(m_mutex);
    if (m_workItem)
        m_workItem->cancel();
    m_queue.asyncAfter(delay, item);
    m_workItem = std::move(item);
}

void Debouncer::cancel()
{
    std::lock_guard lock(m_mutex);
    if (m_workItem)
        m_workItem->cancel();
}

} // namespace Toolcrate
