// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/base/DispatchQueue.h"
#include "Toolcrate/foundation/DebounceObject.h"
#include "Toolcrate/foundation/Debouncer.h"

#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using namespace Qt::Literals::StringLiterals;
using Platform::DispatchQueue;
using Toolcrate::DebounceObject;
using Toolcrate::Debouncer;

namespace
{

/// Waits until every task `queue` has due (and any delayed one up to `wait`) has run.
void drain(DispatchQueue& queue, std::chrono::milliseconds wait)
{
    // Sleeping first gives a delayed task time to fall due. Without it the sync below could return
    // while the task still waits for its deadline.
    std::this_thread::sleep_for(wait);
    // The empty block acts as a barrier: sync returns only after it has run on `queue`, behind the
    // work that was already due.
    queue.sync([] {});
}

} // namespace

// Each test hands blocks to a debouncer and counts how often they ran. Polling with QTRY waits for
// the expected run, and a following drain() gives a surplus run the chance to show up.
class TestDebouncer : public QObject
{
    Q_OBJECT

private slots:
    void runsOnlyTheLastOfABurstAfterTheDelay();
    void cancelStopsThePendingRunAndLaterRunsWork();
    void zeroDelayStillRunsAfterRunReturns();
    void runFromTwoThreadsFiresOnce();
    void scheduledRunSurvivesTheDebouncer();
    void debounceObjectFollowsTheLastText();
};

void TestDebouncer::runsOnlyTheLastOfABurstAfterTheDelay()
{
    DispatchQueue queue(u"Test.Debouncer"_s);
    Debouncer debouncer(0.5s, queue);
    std::atomic<int> ran{0};
    std::atomic<int> last{-1};
    DispatchQueue::Clock::time_point ranAt{};
    DispatchQueue::Clock::time_point thirdCall{};
    // The calls fall at about 0, 100 and 200 ms, each well inside the 0.5 s delay of the one
    // before, so the single run is due at about 700 ms.
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            std::this_thread::sleep_for(100ms);
        // Taken before run(), so the measured gap can't come out shorter than the delay counted
        // from the call itself.
        thirdCall = DispatchQueue::Clock::now();
        debouncer.run([&, i] {
            // `ranAt` is not atomic: it has to be written before `++ran`, whose new value tells
            // the test thread that it may be read.
            ranAt = DispatchQueue::Clock::now();
            last = i;
            ++ran;
        });
    }
    QTRY_COMPARE_WITH_TIMEOUT(ran.load(), 1, 5000);
    // The count reaching 1 doesn't rule out a second run, so wait on and compare again.
    drain(queue, 300ms);
    QCOMPARE(ran.load(), 1);
    QCOMPARE(last.load(), 2);
    QVERIFY(ranAt - thirdCall >= 500ms);
}

void TestDebouncer::cancelStopsThePendingRunAndLaterRunsWork()
{
    DispatchQueue queue(u"Test.Debouncer"_s);
    Debouncer debouncer(50ms, queue);
    std::atomic<int> ran{0};
    debouncer.cancel(); // nothing pending yet
    debouncer.run([&] { ++ran; });
    debouncer.cancel();
    drain(queue, 150ms);
    QCOMPARE(ran.load(), 0);

    // Adding 10 instead of 1 tells the blocks apart: 11 would mean that the cancelled one had run
    // as well.
    debouncer.run([&] { ran += 10; });
    QTRY_COMPARE_WITH_TIMEOUT(ran.load(), 10, 5000);
    debouncer.cancel(); // after the run: no effect
    drain(queue, 100ms);
    QCOMPARE(ran.load(), 10);
}

void TestDebouncer::zeroDelayStillRunsAfterRunReturns()
{
    Debouncer debouncer(0s, DispatchQueue::main());
    bool ran = false;
    debouncer.run([&] { ran = true; });
    // A plain bool is enough, as the block runs on the main queue and can't start before
    // QTRY_VERIFY lets the event loop turn.
    QVERIFY(!ran);
    QTRY_VERIFY(ran);
}

void TestDebouncer::runFromTwoThreadsFiresOnce()
{
    DispatchQueue queue(u"Test.Debouncer"_s);
    Debouncer debouncer(100ms, queue);
    std::atomic<int> ran{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
        threads.emplace_back([&] {
            // Both threads spin here until `go` is set, so that their calls overlap instead of one
            // thread finishing first.
            while (!go)
                std::this_thread::yield();
            // 4000 calls in all must end in one run, which holds as long as no pause between calls
            // reaches 100 ms.
            for (int i = 0; i < 2000; ++i)
                debouncer.run([&] { ++ran; });
        });
    go = true;
    for (auto& thread : threads)
        thread.join();
    QTRY_COMPARE_WITH_TIMEOUT(ran.load(), 1, 5000);
    drain(queue, 300ms);
    QCOMPARE(ran.load(), 1);
}

void TestDebouncer::scheduledRunSurvivesTheDebouncer()
{
    DispatchQueue queue(u"Test.Debouncer"_s);
    std::atomic<bool> ran{false};
    {
        Debouncer debouncer(30ms, queue);
        // The debouncer is destroyed right after this call, with the run still pending. `ran`
        // lives outside the block because the run writes to it later.
        debouncer.run([&] { ran = true; });
    }
    QTRY_VERIFY_WITH_TIMEOUT(ran.load(), 5000);
}

void TestDebouncer::debounceObjectFollowsTheLastText()
{
    DebounceObject object(0.2s);
    QSignalSpy texts(&object, &DebounceObject::textChanged);
    QSignalSpy debounced(&object, &DebounceObject::debouncedTextChanged);

    object.setText(u"same"_s);
    // Setting an equal text is no change: textChanged stays at one emission.
    object.setText(u"same"_s);
    QCOMPARE(texts.count(), 1);
    QTRY_COMPARE(debounced.count(), 1);
    QCOMPARE(object.debouncedText(), u"same"_s);

    // Three changes in quick succession add a single debounced emission, taking the count from 1
    // to 2, with the last text.
    for (const QString& text : {u"a"_s, u"ab"_s, u"abc"_s})
        object.setText(text);
    QTRY_COMPARE(debounced.count(), 2);
    QCOMPARE(object.debouncedText(), u"abc"_s);
    // Longer than the 0.2 s delay, so a late extra emission would be counted.
    QTest::qWait(300);
    QCOMPARE(debounced.count(), 2);
}

QTEST_GUILESS_MAIN(TestDebouncer)
#include "TestDebouncer.moc"
