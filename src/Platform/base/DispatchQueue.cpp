// SPDX-License-Identifier: GPL-3.0-or-later
#include "DispatchQueue.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QTimer>
#include <queue>

#include <cerrno>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <sys/mman.h>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace Platform
{

void DispatchWorkItem::perform()
{
    if (!isCancelled() && m_block)
        m_block();
}

namespace
{

struct Delayed
{
    DispatchQueue::Clock::time_point deadline;
    quint64 order;
    std::function<void()> task;
    bool operator>(const Delayed& other) const
    {
        return deadline != other.deadline ? deadline > other.deadline : order > other.order;
    }
};

thread_local const void* currentQueue = nullptr;

/// Most queues work only at launch and at a capture: a thread with nothing to do for this long ends, and the
/// next task starts another.
constexpr auto idleExitDelay = std::chrono::seconds(5);
/// As the system's default; only the pages a task touches are ever resident.
constexpr std::size_t stackSize = 8 * 1024 * 1024;

/// A thread on a stack mapped here: the C library keeps the stacks of ended threads of its own making for
/// reuse, touched pages and all, so only a stack that is unmapped after the join gives its memory back.
class StackThread
{
public:
    StackThread() = default;
    StackThread(StackThread&& other) noexcept
        : m_thread(other.m_thread), m_stack(std::exchange(other.m_stack, nullptr)), m_mappingSize(other.m_mappingSize)
    {}
    StackThread& operator=(StackThread&&) = delete;
    ~StackThread() { join(); }

    bool joinable() const { return m_stack != nullptr; }
    bool isCurrent() const { return joinable() && pthread_equal(m_thread, pthread_self()); }

    /// Throws std::system_error, as std::thread does, when no thread can be made.
    void start(void* (*entry)(void*), void* argument)
    {
        const std::size_t guard = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        void* mapping = ::mmap(nullptr, guard + stackSize, PROT_READ | PROT_WRITE,
                               MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK | MAP_NORESERVE, -1, 0);
        if (mapping == MAP_FAILED)
            throw std::system_error(errno, std::generic_category(), "no stack for a queue's thread");
        // Below the stack, so an overflow faults instead of writing into whatever lies there.
        ::mprotect(mapping, guard, PROT_NONE);
        pthread_attr_t attributes;
        pthread_attr_init(&attributes);
        pthread_attr_setstack(&attributes, static_cast<char*>(mapping) + guard, stackSize);
        const int failed = pthread_create(&m_thread, &attributes, entry, argument);
        pthread_attr_destroy(&attributes);
        if (failed) {
            ::munmap(mapping, guard + stackSize);
            throw std::system_error(failed, std::generic_category(), "no thread for a queue");
        }
        m_stack = mapping;
        m_mappingSize = guard + stackSize;
    }

    void join()
    {
        if (!joinable())
            return;
        pthread_join(m_thread, nullptr);
        ::munmap(m_stack, m_mappingSize);
        m_stack = nullptr;
    }

    /// Has the main thread join the thread once it has ended, and unmap its stack: a thread cannot unmap its
    /// own. Without an event loop it is detached, and its stack stays mapped.
    static void joinOnMain(StackThread&& thread)
    {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) {
            if (thread.joinable())
                pthread_detach(thread.m_thread);
            thread.m_stack = nullptr;
            return;
        }
        auto ending = std::make_shared<StackThread>(std::move(thread));
        QMetaObject::invokeMethod(
            app, [ending] { ending->join(); }, Qt::QueuedConnection);
    }

private:
    pthread_t m_thread{};
    void* m_stack = nullptr;
    std::size_t m_mappingSize = 0;
};

} // namespace

struct DispatchQueue::Impl : std::enable_shared_from_this<DispatchQueue::Impl>
{
    QString label;
    bool isMain = false;

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> ready;
    std::priority_queue<Delayed, std::vector<Delayed>, std::greater<>> delayed;
    quint64 nextOrder = 0;
    bool stopping = false;
    std::condition_variable ended;
    /// Set for a queue whose delays follow `advanceClock` instead of the steady clock.
    std::optional<Clock::time_point> manualNow;
    /// Starts with the first task (many queues of an idle program never get one) and ends when idle.
    StackThread thread;
    bool isThreadRunning = false;

    /// Under `mutex`.
    void startLocked()
    {
        if (isThreadRunning)
            return;
        if (stopping)
            return;
        // One that ended when idle let go of the mutex for good, so this waits only for its exit.
        thread.join();
        // The thread keeps the queue's state alive until it ends, also when the last task destroyed its queue.
        auto* kept = new std::shared_ptr<Impl>(shared_from_this());
        try {
            thread.start(
                [](void* argument) -> void* {
                    std::unique_ptr<std::shared_ptr<Impl>> self(static_cast<std::shared_ptr<Impl>*>(argument));
                    (*self)->run();
                    return nullptr;
                },
                kept);
        } catch (...) {
            delete kept;
            throw;
        }
        isThreadRunning = true;
    }

    void run()
    {
        currentQueue = this;
        std::unique_lock lock(mutex);
        for (;;) {
            const auto now = this->now();
            while (!delayed.empty() && delayed.top().deadline <= now) {
                ready.push_back(std::move(const_cast<Delayed&>(delayed.top()).task));
                delayed.pop();
            }
            if (!ready.empty()) {
                auto task = std::move(ready.front());
                ready.pop_front();
                lock.unlock();
                task();
                lock.lock();
                continue;
            }
            if (stopping) {
                isThreadRunning = false;
                ended.notify_all();
                return;
            }
            if (delayed.empty()) {
                if (wake.wait_for(lock, idleExitDelay) == std::cv_status::timeout && ready.empty() && delayed.empty() &&
                    !stopping) {
                    endWhenIdle(lock);
                    return;
                }
            } else if (manualNow) {
                wake.wait(lock);
            } else {
                // A copy: a push while the lock is released may move the element the top refers to.
                const Clock::time_point deadline = delayed.top().deadline;
                wake.wait_until(lock, deadline);
            }
        }
    }

    Clock::time_point now() const { return manualNow ? *manualNow : Clock::now(); }

    /// Every queue but the main one, for `stopAll()`.
    struct Registry
    {
        std::mutex mutex;
        std::vector<std::weak_ptr<Impl>> queues;
    };

    static Registry& registry()
    {
        static auto* kept = new Registry; // queues may be destroyed during static destruction
        return *kept;
    }

    /// Runs the tasks already due, drops delayed ones and joins the thread; safe to call again and from two
    /// threads at once. From a task of the queue itself the main thread joins it later.
    void stop()
    {
        std::unique_lock lock(mutex);
        stopping = true;
        delayed = {};
        wake.notify_all();
        if (thread.isCurrent()) {
            StackThread ending(std::move(thread));
            lock.unlock();
            StackThread::joinOnMain(std::move(ending));
            return;
        }
        ended.wait(lock, [this] { return !isThreadRunning; });
        StackThread ending(std::move(thread));
        lock.unlock();
        ending.join(); // none when never given a task, or ended when idle, or joined by another caller
    }

    /// Ends the calling thread, the queue's. Without an event loop to join it, the queue keeps it, to join
    /// before its next thread.
    void endWhenIdle(std::unique_lock<std::mutex>& lock)
    {
        isThreadRunning = false;
        if (!QCoreApplication::instance())
            return;
        StackThread ending(std::move(thread));
        lock.unlock(); // from here on the queue may go
        StackThread::joinOnMain(std::move(ending));
    }

    void postToMain(std::function<void()> task, std::chrono::milliseconds delay)
    {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app)
            return; // no event loop will ever run it
        if (delay.count() <= 0) {
            QMetaObject::invokeMethod(app, std::move(task), Qt::QueuedConnection);
            return;
        }
        // The timer must start on the main thread; the hop there is subtracted from the delay.
        const auto deadline = Clock::now() + delay;
        QMetaObject::invokeMethod(
            app,
            [app, deadline, task = std::move(task)]() mutable {
                const auto left =
                    std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
                QTimer::singleShot(std::max<qint64>(0, left), Qt::PreciseTimer, app, std::move(task));
            },
            Qt::QueuedConnection);
    }
};

DispatchQueue::DispatchQueue(QString label) : m_impl(std::make_shared<Impl>())
{
    m_impl->label = std::move(label);
    Impl::Registry& queues = Impl::registry();
    std::lock_guard lock(queues.mutex);
    std::erase_if(queues.queues, [](const std::weak_ptr<Impl>& queue) { return queue.expired(); });
    queues.queues.push_back(m_impl);
}

void DispatchQueue::stopAll()
{
    std::vector<std::shared_ptr<Impl>> queues;
    {
        Impl::Registry& known = Impl::registry();
        std::lock_guard lock(known.mutex);
        for (const std::weak_ptr<Impl>& queue : known.queues)
            if (auto alive = queue.lock())
                queues.push_back(std::move(alive));
    }
    // Outside the registry's lock: a task still running may make or destroy a queue.
    for (const std::shared_ptr<Impl>& queue : queues)
        queue->stop();
}

std::unique_ptr<DispatchQueue> DispatchQueue::withManualClock(QString label)
{
    auto queue = std::make_unique<DispatchQueue>(std::move(label));
    std::lock_guard lock(queue->m_impl->mutex);
    queue->m_impl->manualNow = Clock::now();
    return queue;
}

void DispatchQueue::advanceClock(std::chrono::milliseconds by)
{
    {
        std::lock_guard lock(m_impl->mutex);
        if (!m_impl->manualNow)
            return;
        *m_impl->manualNow += by;
        // Queued before the wait below, so they run first.
        while (!m_impl->delayed.empty() && m_impl->delayed.top().deadline <= *m_impl->manualNow) {
            m_impl->ready.push_back(std::move(const_cast<Delayed&>(m_impl->delayed.top()).task));
            m_impl->delayed.pop();
        }
    }
    m_impl->wake.notify_one();
    // What fell due has run when this returns, so a test reads its effects at once.
    sync([] {});
}

DispatchQueue::DispatchQueue(MainTag) : m_impl(std::make_shared<Impl>())
{
    m_impl->label = QStringLiteral("main");
    m_impl->isMain = true;
}

DispatchQueue::~DispatchQueue()
{
    if (m_impl->isMain)
        return;
    m_impl->stop();
}

DispatchQueue& DispatchQueue::main()
{
    static DispatchQueue* queue = new DispatchQueue(MainTag{}); // lives until the process ends
    return *queue;
}

QString DispatchQueue::label() const
{
    return m_impl->label;
}

bool DispatchQueue::isCurrent() const
{
    if (m_impl->isMain) {
        QCoreApplication* app = QCoreApplication::instance();
        return app && QThread::currentThread() == app->thread();
    }
    return currentQueue == m_impl.get();
}

void DispatchQueue::async(std::function<void()> task)
{
    if (m_impl->isMain) {
        m_impl->postToMain(std::move(task), std::chrono::milliseconds(0));
        return;
    }
    {
        std::lock_guard lock(m_impl->mutex);
        if (m_impl->stopping)
            return; // what its tasks use may be gone
        m_impl->ready.push_back(std::move(task));
        m_impl->startLocked();
    }
    m_impl->wake.notify_one();
}

void DispatchQueue::async(std::shared_ptr<DispatchWorkItem> item)
{
    async([item = std::move(item)] { item->perform(); });
}

void DispatchQueue::sync(const std::function<void()>& task)
{
    if (isCurrent()) {
        task();
        return;
    }
    std::mutex doneMutex;
    std::condition_variable doneWake;
    bool done = false;
    auto run = [&] {
        task();
        std::lock_guard lock(doneMutex);
        done = true;
        doneWake.notify_one();
    };
    if (m_impl->isMain) {
        async(run);
    } else {
        std::unique_lock lock(m_impl->mutex);
        if (m_impl->stopping && !m_impl->isThreadRunning) {
            // Stopped: the caller waits for the answer, and no thread of the queue runs beside it any more.
            lock.unlock();
            task();
            return;
        }
        // While the queue stops, its thread still runs what it was given before it ends.
        m_impl->ready.push_back(run);
        m_impl->startLocked();
        lock.unlock();
        m_impl->wake.notify_one();
    }
    std::unique_lock lock(doneMutex);
    doneWake.wait(lock, [&] { return done; });
}

void DispatchQueue::asyncAfter(std::chrono::milliseconds delay, std::function<void()> task)
{
    if (m_impl->isMain) {
        m_impl->postToMain(std::move(task), delay);
        return;
    }
    {
        std::lock_guard lock(m_impl->mutex);
        if (m_impl->stopping)
            return;
        m_impl->delayed.push(Delayed{m_impl->now() + delay, m_impl->nextOrder++, std::move(task)});
        m_impl->startLocked();
    }
    m_impl->wake.notify_one();
}

void DispatchQueue::asyncAfter(std::chrono::milliseconds delay, std::shared_ptr<DispatchWorkItem> item)
{
    asyncAfter(delay, [item = std::move(item)] { item->perform(); });
}

} // namespace Platform
