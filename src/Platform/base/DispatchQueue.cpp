// SPDX-License-Identifier: GPL-3.0-or-later
#include "DispatchQueue.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QTimer>
#include <queue>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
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

} // namespace

struct DispatchQueue::Impl
{
    QString label;
    bool isMain = false;

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> ready;
    std::priority_queue<Delayed, std::vector<Delayed>, std::greater<>> delayed;
    quint64 nextOrder = 0;
    bool stopping = false;
    /// Set for a queue whose delays follow `advanceClock` instead of the steady clock.
    std::optional<Clock::time_point> manualNow;
    std::thread thread;
    /// The thread starts with the first task: many queues of an idle program never get one.
    std::once_flag started;

    void start()
    {
        std::call_once(started, [this] { thread = std::thread([this] { run(); }); });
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
            if (stopping)
                return;
            if (delayed.empty() || manualNow) {
                wake.wait(lock);
            } else {
                // A copy: a push while the lock is released may move the element the top refers to.
                const Clock::time_point deadline = delayed.top().deadline;
                wake.wait_until(lock, deadline);
            }
        }
    }

    Clock::time_point now() const { return manualNow ? *manualNow : Clock::now(); }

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

DispatchQueue::DispatchQueue(QString label) : m_impl(std::make_unique<Impl>())
{
    m_impl->label = std::move(label);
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

DispatchQueue::DispatchQueue(MainTag) : m_impl(std::make_unique<Impl>())
{
    m_impl->label = QStringLiteral("main");
    m_impl->isMain = true;
}

DispatchQueue::~DispatchQueue()
{
    if (m_impl->isMain)
        return;
    {
        std::lock_guard lock(m_impl->mutex);
        m_impl->stopping = true;
        m_impl->delayed = {};
    }
    m_impl->wake.notify_all();
    if (!m_impl->thread.joinable())
        return; // never given a task
    if (m_impl->thread.get_id() == std::this_thread::get_id())
        m_impl->thread.detach(); // the last task destroyed its own queue
    else
        m_impl->thread.join();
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
        m_impl->ready.push_back(std::move(task));
    }
    m_impl->start();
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
    async([&] {
        task();
        std::lock_guard lock(doneMutex);
        done = true;
        doneWake.notify_one();
    });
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
        m_impl->delayed.push(Delayed{m_impl->now() + delay, m_impl->nextOrder++, std::move(task)});
    }
    m_impl->start();
    m_impl->wake.notify_one();
}

void DispatchQueue::asyncAfter(std::chrono::milliseconds delay, std::shared_ptr<DispatchWorkItem> item)
{
    asyncAfter(delay, [item = std::move(item)] { item->perform(); });
}

} // namespace Platform
