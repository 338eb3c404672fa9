// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace Toolcrate
{

/// A serial queue of its own for an object whose work comes back from other threads (network completions)
/// possibly after the object is gone. Such work goes through `door()`: a door of a queue that is gone drops what
/// it is given instead of touching a dead queue. The queue is destroyed by its owner only, never from one of its
/// own tasks.
class GuardedQueue
{
public:
    class Door
    {
    public:
        /// Runs `task` on the queue, or drops it when the queue is gone.
        void async(std::function<void()> task);

    private:
        friend class GuardedQueue;
        struct State;
        std::shared_ptr<State> m_state;
    };

    explicit GuardedQueue(const QString& label);
    /// Closes the doors, runs the tasks already due and joins the queue's thread.
    ~GuardedQueue();
    GuardedQueue(const GuardedQueue&) = delete;
    GuardedQueue& operator=(const GuardedQueue&) = delete;

    void async(std::function<void()> task) { m_door.async(std::move(task)); }
    Door door() const { return m_door; }

private:
    Door m_door;
};

} // namespace Toolcrate
