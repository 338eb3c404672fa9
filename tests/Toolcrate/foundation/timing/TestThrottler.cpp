// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/base/DispatchQueue.h"
#include "Toolcrate/foundation/Throttler.h"

#include <QTest>

#include <atomic>
#include <thread>

using namespace std::chrono_literals;
using namespace Qt::Literals::StringLiterals;
using Platform::DispatchQueue;
using Toolcrate::Throttler;

namespace
{

/// A clock the test moves by hand, standing in for one that can jump.
struct FakeClock
{
    // Starting an hour past the epoch leaves room to turn the clock back 30 minutes without a
    // negative time.
    Throttler::Clock::time_point now = Throttler::Clock::time_point(1h);
    Throttler::Now reader()
    {
        // The reader captures `this` and looks up `now` at each call. The FakeClock must therefore
        // outlive the throttler that uses it and stay where it is.
        return [this] { return now; };
    }
};

} // namespace

// Checks which calls a throttler accepts and which it drops. Most cases move a FakeClock by hand
// and then use an empty sync to let accepted blocks finish before counting.
class TestThrottler : public QObject
{
    Q_OBJECT

private slots:
    void firstRunRunsAsynchronouslyOnTheQueue();
    void dropsCallsWithinTheTimeFrame_data();
    void dropsCallsWithinTheTimeFrame();
    void droppedCallsDoNotPostponeTheNext();
    void fakeClockJumpingBackStillLetsACallRun();
    void realClockDropsABurst();
};

void TestThrottler::firstRunRunsAsynchronouslyOnTheQueue()
{
    Throttler throttler(1s, DispatchQueue::main());
    bool ran = false;
    // runAt() is empty until a call is accepted. It is set within run() itself, before the block
    // has had its turn.
    QVERIFY(!throttler.runAt());
    throttler.run([&] { ran = true; });
    QVERIFY(!ran);
    QVERIFY(throttler.runAt());
    QTRY_VERIFY(ran);
}

void TestThrottler::dropsCallsWithinTheTimeFrame_data()
{
    // `gap` is the time in seconds between the first call and the second, and `runs` tells whether
    // the second is accepted.
    QTest::addColumn<double>("gap");
    QTest::addColumn<bool>("runs");
    QTest::newRow("at once") << 0.0 << false;
    QTest::newRow("just short of the frame") << 0.999 << false;
    // The frame's end is inclusive: with a 1 s frame, 0.999 s is dropped and 1.0 s runs.
    QTest::newRow("exactly the frame") << 1.0 << true;
    QTest::newRow("well after") << 30.0 << true;
}

void TestThrottler::dropsCallsWithinTheTimeFrame()
{
    QFETCH(double, gap);
    QFETCH(bool, runs);
    FakeClock clock;
    DispatchQueue queue(u"Test.Throttler"_s);
    Throttler throttler(1s, queue, clock.reader());
    std::atomic<int> ran{0};
    throttler.run([&] { ++ran; });
    const auto firstAt = *throttler.runAt();
    // A floating-point duration doesn't convert implicitly to integer clock ticks, hence the cast,
    // which truncates.
    clock.now += std::chrono::duration_cast<Throttler::Clock::duration>(std::chrono::duration<double>(gap));
    throttler.run([&] { ran += 10; });
    queue.sync([] {});
    // The first block adds 1 and the second 10, so 11 means both ran and 1 means the second was
    // dropped.
    QCOMPARE(ran.load(), runs ? 11 : 1);
    // A dropped call must leave runAt() at the time of the accepted one.
    QCOMPARE(*throttler.runAt(), runs ? clock.now : firstAt);
}

void TestThrottler::droppedCallsDoNotPostponeTheNext()
{
    FakeClock clock;
    DispatchQueue queue(u"Test.Throttler"_s);
    Throttler throttler(1s, queue, clock.reader());
    std::atomic<int> ran{0};
    throttler.run([&] { ++ran; });
    // These nine calls come 100 to 900 ms after the accepted one and are all dropped. If a drop
    // restarted the frame, the call at 1000 ms would be only 100 ms in and be dropped too.
    for (int i = 0; i < 9; ++i) {
        clock.now += 100ms;
        throttler.run([&] { ++ran; });
    }
    clock.now += 100ms; // one second after the first accepted call
    throttler.run([&] { ++ran; });
    queue.sync([] {});
    QCOMPARE(ran.load(), 2);
}

void TestThrottler::fakeClockJumpingBackStillLetsACallRun()
{
    FakeClock clock;
    DispatchQueue queue(u"Test.Throttler"_s);
    Throttler throttler(1s, queue, clock.reader());
    std::atomic<int> ran{0};
    throttler.run([&] { ++ran; });
    // The elapsed time is now minus 30 minutes. Comparing only for "at least 1 s" would refuse
    // calls until the clock had caught up, so the next call has to be accepted.
    clock.now -= 30min;
    throttler.run([&] { ++ran; });
    clock.now += 500ms; // measured from the accepted call after the jump
    throttler.run([&] { ++ran; });
    queue.sync([] {});
    QCOMPARE(ran.load(), 2);
}

void TestThrottler::realClockDropsABurst()
{
    DispatchQueue queue(u"Test.Throttler"_s);
    // The 10 s frame leaves a slow machine ample time to make all 100 calls within it.
    Throttler throttler(10s, queue);
    std::atomic<int> ran{0};
    for (int i = 0; i < 100; ++i)
        throttler.run([&] { ++ran; });
    queue.sync([] {});
    QCOMPARE(ran.load(), 1);
}

QTEST_GUILESS_MAIN(TestThrottler)
#include "TestThrottler.moc"
