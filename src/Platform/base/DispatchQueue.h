// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace Platform
{

/// A unit of work that can be cancelled before it starts; one that has started runs to its end.
class DispatchWorkItem
{
public:
    explicit DispatchWorkItem(std::function<void()> block) : m_block(std::move(block)) {}

    void cancel() { m_cancelled.store(true); }
    bool isCancelled() const { return m_cancelled.load(); }
    /// Runs the block unless the item was cancelled.
    void perform();

private:
    std::function<void()> m_block;
    std::atomic_bool m_cancelled{false};
};

/// A named serial queue: tasks run one at a time, in the order they were added, on one thread of their own.
/// `main()` is the Qt main thread's event loop, so work sent there may touch widgets.
/// Destroying a queue runs the tasks already due, drops delayed ones, and joins its thread.
class DispatchQueue
{
public:
    using Clock = std::chrono::steady_clock;

    explicit DispatchQueue(QString label);
    ~DispatchQueue();
    DispatchQueue(const DispatchQueue&) = delete;
    DispatchQueue& operator=(const DispatchQueue&) = delete;

    /// A queue whose delayed tasks fall due only as `advanceClock` moves its clock on, for tests of timing.
    static std::unique_ptr<DispatchQueue> withManualClock(QString label);
    /// Moves a manual clock on and waits until the tasks that fell due have run; nothing on other queues.
    void advanceClock(std::chrono::milliseconds by);

    /// The queue of the Qt main thread; needs a QCoreApplication to run its tasks.
    static DispatchQueue& main();
    /// Stops every queue but the main one, for the end of the process: each runs the tasks already due, drops
    /// delayed ones and joins its thread, before the objects their tasks use are destroyed. Afterwards `async`
    /// drops its task and `sync` runs its task on the caller's thread. Call it from the main thread.
    static void stopAll();

    QString label() const;
    /// True when called from a task of this queue (for main(): from the main thread).
    bool isCurrent() const;

    void async(std::function<void()> task);
    void async(std::shared_ptr<DispatchWorkItem> item);
    /// Runs `task` on the queue and waits for it; runs it inline when already on this queue.
    void sync(const std::function<void()>& task);
    void asyncAfter(std::chrono::milliseconds delay, std::function<void()> task);
    void asyncAfter(std::chrono::milliseconds delay, std::shared_ptr<DispatchWorkItem> item);

    /// Runs `task` on the queue and hands back its result, waiting for it.
    template <typename Task> auto syncResult(Task task) -> decltype(task())
    {
        using Result = decltype(task());
        if constexpr (std::is_void_v<Result>) {
            sync(task);
        } else {
            std::optional<Result> result;
            sync([&] { result.emplace(task()); });
            return std::move(*result);
        }
    }

private:
    struct MainTag
    {};
    explicit DispatchQueue(MainTag);

    struct Impl;
    // Shared with the queue's own thread and with `stopAll()`, which may still hold it as the queue goes.
    std::shared_ptr<Impl> m_impl;
};

} // namespace Platform
