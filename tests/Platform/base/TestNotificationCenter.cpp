// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/base/DispatchQueue.h"
#include "Platform/base/NotificationCenter.h"

#include <QTest>
#include <QThread>

#include <atomic>

using namespace Qt::Literals::StringLiterals;
using Platform::DispatchQueue;
using Platform::NotificationCenter;

// Posts notifications by name and checks who receives them, on which thread, and when delivery
// stops. An observer given a queue is called there, and one given a null queue is called inside
// post on the posting thread. Main-queue deliveries need the test to run the event loop, which the
// waiting macros and qWait do.
class TestNotificationCenter : public QObject
{
    Q_OBJECT

private slots:
    void deliversByNameOnTheChosenQueue();
    void endedObservationsReceiveNothing();
};

void TestNotificationCenter::deliversByNameOnTheChosenQueue()
{
    NotificationCenter center;
    DispatchQueue worker(u"Test.Poster"_s);
    std::atomic_int onMain = 0;
    std::atomic_int immediate = 0;
    QVariantMap received;
    auto mainObservation = center.addObserver(u"didSetupContainer"_s, &DispatchQueue::main(),
                                              [&](const Platform::Notification& notification) {
                                                  // The test object lives on the main thread, so a
                                                  // delivery on another thread leaves the count at 0
                                                  // and the wait below times out.
                                                  if (QThread::currentThread() == thread())
                                                      ++onMain;
                                                  received = notification.userInfo;
                                              });
    auto postingThreadObservation =
        center.addObserver(u"didSetupContainer"_s, nullptr, [&](const Platform::Notification&) { ++immediate; });
    auto otherName = center.addObserver(u"didToggleSync"_s, nullptr, [](const Platform::Notification&) {
        QFAIL("an observer of another name was called");
    });

    // Returns only after post has finished on the worker, so the immediate count can be compared
    // without waiting.
    worker.sync([&] { center.post(u"didSetupContainer"_s, {{u"sync"_s, true}}); });
    QCOMPARE(immediate.load(), 1); // ran inside post, on the worker
    QTRY_COMPARE(onMain.load(), 1);
    QCOMPARE(received.value(u"sync"_s).toBool(), true);
}

void TestNotificationCenter::endedObservationsReceiveNothing()
{
    NotificationCenter center;
    int calls = 0;
    auto observation = center.addObserver(u"focusSearch"_s, nullptr, [&](const Platform::Notification&) { ++calls; });
    center.post(u"focusSearch"_s);
    // Giving up the handle ends the observation, so the second post leaves the count at 1.
    observation.reset();
    center.post(u"focusSearch"_s);
    QCOMPARE(calls, 1);

    // An observation tied to a context ends when the context is destroyed, even with a delivery in flight.
    auto context = std::make_unique<QObject>();
    auto tied = center.addObserver(
        u"focusSearch"_s, &DispatchQueue::main(), [&](const Platform::Notification&) { ++calls; }, context.get());
    center.post(u"focusSearch"_s);
    // The delivery is still queued here, since this thread hasn't returned to its event loop. The
    // wait then gives it a chance to run, and a stray call would make the count 2.
    context.reset();
    QTest::qWait(20);
    QCOMPARE(calls, 1);
}

QTEST_GUILESS_MAIN(TestNotificationCenter)
#include "TestNotificationCenter.moc"
