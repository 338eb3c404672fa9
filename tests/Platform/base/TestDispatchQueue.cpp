// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/base/DispatchQueue.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using namespace Qt::Literals::StringLiterals;
using Platform::DispatchQueue;

class TestDispatchQueue : public QObject
{
    Q_OBJECT

private slots:
    void runsTasksInOrderOnOneThread();
    void syncWaitsAndRunsInlineOnItsOwnQueue();
    void delayedTasksRunByDeadline();
    void cancelledWorkItemNeverRuns();
    void mainQueueRunsOnTheMainThread();
    void destructionRunsDueTasks();
    void threadStartsWithTheFirstTask();
    void threadEndsWhenIdleAndComesBackWithTheNextTask();
    // Last: it stops every queue of the process.
    void stopAllFinishesWorkBeforeReturning();
};

void TestDispatchQueue::runsTasksInOrderOnOneThread()
{
    DispatchQueue queue(u"Test.Queue"_s);
    std::vector<int> order;
    std::set<std::thread::id> threads;
    for (int i = 0; i < 200; ++i)
        queue.async([&, i] {
            order.push_back(i);
            threads.insert(std::this_thread::get_id());
        });
    queue.sync([] {});
    QCOMPARE(order.size(), 200u);
    QVERIFY(std::is_sorted(order.begin(), order.end()));
    QCOMPARE(threads.size(), 1u);
    QVERIFY(*threads.begin() != std::this_thread::get_id());
    QCOMPARE(queue.label(), u"Test.Queue"_s);
}

void TestDispatchQueue::syncWaitsAndRunsInlineOnItsOwnQueue()
{
    DispatchQueue queue(u"Test.Sync"_s);
    bool innerRan = false;
    bool wasCurrent = false;
    queue.sync([&] {
        wasCurrent = queue.isCurrent();
        queue.sync([&] { innerRan = true; }); // would deadlock if not inline
    });
    QVERIFY(innerRan);
    QVERIFY(wasCurrent);
    QVERIFY(!queue.isCurrent());
    QCOMPARE(queue.syncResult([] { return 42; }), 42);
}

void TestDispatchQueue::delayedTasksRunByDeadline()
{
    DispatchQueue queue(u"Test.Delayed"_s);
    std::mutex mutex;
    std::vector<int> order;
    const auto start = DispatchQueue::Clock::now();
    queue.asyncAfter(120ms, [&] {
        std::lock_guard lock(mutex);
        order.push_back(2);
    });
    queue.asyncAfter(40ms, [&] {
        std::lock_guard lock(mutex);
        order.push_back(1);
    });
    queue.async([&] {
        std::lock_guard lock(mutex);
        order.push_back(0);
    });
    QTRY_COMPARE_WITH_TIMEOUT(([&] {
                                  std::lock_guard lock(mutex);
                                  return order.size();
                              }()),
                              3u, 5000);
    QCOMPARE(order, (std::vector<int>{0, 1, 2}));
    QVERIFY(DispatchQueue::Clock::now() - start >= 120ms);
}

void TestDispatchQueue::cancelledWorkItemNeverRuns()
{
    DispatchQueue queue(u"Test.Cancel"_s);
    std::atomic_int runs = 0;
    auto item = std::make_shared<Platform::DispatchWorkItem>([&] { ++runs; });
    queue.asyncAfter(30ms, item);
    item->cancel();
    auto kept = std::make_shared<Platform::DispatchWorkItem>([&] { runs += 10; });
    queue.asyncAfter(60ms, kept);
    QTRY_COMPARE(runs.load(), 10);
    QTest::qWait(50);
    QCOMPARE(runs.load(), 10);
}

void TestDispatchQueue::mainQueueRunsOnTheMainThread()
{
    DispatchQueue worker(u"Test.Worker"_s);
    std::atomic_bool onMain = false;
    std::atomic_bool ran = false;
    worker.async([&] {
        DispatchQueue::main().async([&] {
            onMain = QThread::currentThread() == QCoreApplication::instance()->thread();
            ran = true;
        });
    });
    QTRY_VERIFY(ran.load());
    QVERIFY(onMain.load());
    QVERIFY(DispatchQueue::main().isCurrent());

    std::atomic_bool delayedRan = false;
    worker.async([&] { DispatchQueue::main().asyncAfter(20ms, [&] { delayedRan = true; }); });
    QTRY_VERIFY(delayedRan.load());

    // A worker waiting on the main queue gets the main thread's answer.
    std::atomic_int fromWorker = 0;
    worker.async([&] {
        int value = 0;
        DispatchQueue::main().sync([&] { value = 7; });
        fromWorker = value;
    });
    QTRY_COMPARE(fromWorker.load(), 7);
}

void TestDispatchQueue::destructionRunsDueTasks()
{
    std::atomic_int runs = 0;
    {
        DispatchQueue queue(u"Test.Drain"_s);
        for (int i = 0; i < 50; ++i)
            queue.async([&] { ++runs; });
        queue.asyncAfter(10s, [&] { runs += 1000; });
    }
    QCOMPARE(runs.load(), 50);
}

void TestDispatchQueue::threadStartsWithTheFirstTask()
{
    const auto threads = [] { return QDir(u"/proc/self/task"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(); };
    const auto before = threads();
    {
        DispatchQueue idle(u"Test.Idle"_s);
        DispatchQueue delayed(u"Test.Delayed"_s);
        QCOMPARE(threads(), before);
        // A delayed task starts the thread too, and runs on it in time.
        std::atomic_bool ran = false;
        delayed.asyncAfter(10ms, [&] { ran = true; });
        QCOMPARE(threads(), before + 1);
        QTRY_VERIFY(ran.load());
    }
    // A queue that never ran a thread goes without one to join.
    QTRY_COMPARE(threads(), before);
}

void TestDispatchQueue::threadEndsWhenIdleAndComesBackWithTheNextTask()
{
    const auto threads = [] { return QDir(u"/proc/self/task"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(); };
    const auto before = threads();
    DispatchQueue queue(u"Test.Idle"_s);
    // A task due later than the idle time keeps the thread: it must still run.
    std::atomic_bool ranLate = false;
    queue.asyncAfter(5500ms, [&] { ranLate = true; });
    QCOMPARE(threads(), before + 1);
    QTRY_VERIFY_WITH_TIMEOUT(ranLate.load(), 10000);
    // Then nothing is left to do, and the thread goes.
    QTRY_COMPARE_WITH_TIMEOUT(threads(), before, 10000);
    // The next task brings one back, and runs on it as on any queue's thread.
    bool wasCurrent = false;
    bool innerRan = false;
    queue.sync([&] {
        wasCurrent = queue.isCurrent();
        queue.sync([&] { innerRan = true; });
    });
    QVERIFY(wasCurrent);
    QVERIFY(innerRan);
    QCOMPARE(threads(), before + 1);
}

void TestDispatchQueue::stopAllFinishesWorkBeforeReturning()
{
    // A queue owned for the whole run, as a service's is: nothing destroys it before the process ends.
    auto service = std::make_unique<DispatchQueue>(u"service"_s);
    std::atomic_bool started = false;
    std::atomic_int finished = 0;
    std::atomic_bool delayedRan = false;
    service->async([&] {
        started = true;
        std::this_thread::sleep_for(200ms);
        ++finished;
    });
    service->async([&] { ++finished; });
    service->asyncAfter(10s, [&] { delayedRan = true; });
    QTRY_VERIFY(started.load());

    DispatchQueue::stopAll();
    // What was due ran to its end before the objects it uses could be destroyed; the delayed task is gone.
    QCOMPARE(finished.load(), 2);
    QVERIFY(!delayedRan.load());

    // Work arriving afterwards never reaches a thread of the stopped queue.
    service->async([&] { ++finished; });
    QThread* ranOn = nullptr;
    service->sync([&] { ranOn = QThread::currentThread(); });
    QCOMPARE(ranOn, QThread::currentThread());
    QCOMPARE(finished.load(), 2);
}

QTEST_GUILESS_MAIN(TestDispatchQueue)
#include "TestDispatchQueue.moc"
