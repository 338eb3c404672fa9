// SPDX-License-Identifier: GPL-3.0-or-later
#include "GuardedQueue.h"

#include "Platform/base/DispatchQueue.h"

#include <mutex>

namespace Toolcrate
{

struct GuardedQueue::Door::State
{
    std::mutex mutex;
    std::unique_ptr<Platform::DispatchQueue> queue;
};

void GuardedQueue::Door::async(std::function<void()> task)
{
    std::lock_guard lock(m_state->mutex);
    if (m_state->queue)
        m_state->queue->async(std::move(task));
}

GuardedQueue::GuardedQueue(const QString& label)
{
    m_door.m_state = std::make_shared<Door::State>();
    m_door.m_state->queue = std::make_unique<Platform::DispatchQueue>(label);
}

GuardedQueue::~GuardedQueue()
{
    std::unique_ptr<Platform::DispatchQueue> queue;
    {
        std::lock_guard lock(m_door.m_state->mutex);
        queue = std::move(m_door.m_state->queue);
    }
    // Outside the lock: the tasks still due may knock on the door, and are dropped.
    queue.reset();
}

} // namespace Toolcrate
