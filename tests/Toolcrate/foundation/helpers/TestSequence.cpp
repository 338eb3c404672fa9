// SPDX-License-Identifier: GPL-3.0-or-later
#include "Toolcrate/foundation/Sequence.h"

#include <QStringList>
#include <QTest>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <set>
#include <string>

using namespace std::chrono_literals;
using namespace Qt::Literals::StringLiterals;
namespace Sequence = Toolcrate::Sequence;

namespace
{

// Sample element with a key that can repeat and a name that tells the repeats apart.
struct App
{
    QString bundleId;
    QString name;
};

// The one error that the test callbacks return, so a check can tell that it was passed on
// unchanged.
enum class Failure
{
    refused,
};

using Step = tl::expected<void, Failure>;

} // namespace

// Checks the sequence helpers in three groups: plain ones that remove repeats, add up and prepend;
// the async ones, which visit elements in order; and the concurrent ones, which run callbacks on
// several threads. The groups treat failure differently. The async loop and maps stop and return
// the first error, while the async filter and the concurrent filter map drop the failed element
// and carry on.
class TestSequence : public QObject
{
    Q_OBJECT

private slots:
    void uniqueKeepsFirstOccurrences();
    void uniqueByKeyKeepsTheFirstElementPerKey();
    void totalsAndPrepend();
    void asyncForEachStopsAtTheFirstFailure();
    void asyncMapsPassTheFirstFailureOn();
    void asyncFilterSkipsFailedElements();
    void concurrentForEachRunsAllAtOnceAndWaits();
    void concurrentFilterMapFollowsCompletionOrder();
};

void TestSequence::uniqueKeepsFirstOccurrences()
{
    // The result keeps the order of first appearance and is not sorted.
    QCOMPARE(Sequence::unique(QStringList{u"b"_s, u"a"_s, u"b"_s, u"c"_s, u"a"_s}),
             QStringList({u"b"_s, u"a"_s, u"c"_s}));
    QCOMPARE(Sequence::unique(QStringList()), QStringList());
    // a type Qt cannot hash goes through the standard hash
    const std::vector<std::string> words{"x", "y", "x"};
    QCOMPARE(Sequence::unique(words), (std::vector<std::string>{"x", "y"}));
}

void TestSequence::uniqueByKeyKeepsTheFirstElementPerKey()
{
    const QList<App> apps{{u"org.a"_s, u"First A"_s}, {u"org.b"_s, u"B"_s}, {u"org.a"_s, u"Second A"_s}};
    // A pointer to a member serves as the key, so no function has to be written for it.
    const QList<App> byMember = Sequence::unique(apps, &App::bundleId);
    QCOMPARE(byMember.size(), 2);
    QCOMPARE(byMember[0].name, u"First A"_s);
    QCOMPARE(byMember[1].name, u"B"_s);
    // The first three letters are "org" for every app, so just the first one is left.
    const QList<App> byFunction = Sequence::unique(apps, [](const App& app) { return app.bundleId.left(3); });
    QCOMPARE(byFunction.size(), 1);
}

void TestSequence::totalsAndPrepend()
{
    QCOMPARE(Sequence::sum(QList<int>{1, 2, 3}), 6);
    // An empty list averages to 0, with no division by its zero length.
    QCOMPARE(Sequence::average(QList<double>()), 0.0);
    QCOMPARE(Sequence::average(QList<double>{1, 2}), 1.5);
    QList<int> list{3, 4};
    // The added elements keep their own order: 1 comes before 2, not the other way round.
    Sequence::prepend(list, QList<int>{1, 2});
    QCOMPARE(list, QList<int>({1, 2, 3, 4}));
}

void TestSequence::asyncForEachStopsAtTheFirstFailure()
{
    QList<int> completed;
    const Step result = Sequence::asyncForEach(QList<int>{1, 2, 3}, [&](int n) -> Step {
        if (n == 2)
            return tl::unexpected(Failure::refused);
        // Reached only by elements that did not fail, so the list shows how far the loop got: 2 is
        // refused and 3 is never tried.
        completed.append(n);
        return {};
    });
    QVERIFY(!result);
    QCOMPARE(result.error(), Failure::refused);
    QCOMPARE(completed, QList<int>({1}));
    QVERIFY(Sequence::asyncForEach(QList<int>{1, 2}, [](int) -> Step { return {}; }));
}

void TestSequence::asyncMapsPassTheFirstFailureOn()
{
    const QList<int> input{1, 2, 3, 4};
    const auto doubled = Sequence::asyncMap(input, [](int n) -> tl::expected<int, Failure> { return n * 2; });
    QCOMPARE(*doubled, QList<int>({2, 4, 6, 8}));

    int visited = 0;
    const auto failed = Sequence::asyncMap(input, [&](int n) -> tl::expected<int, Failure> {
        // Counted before the failure check, so the failing element is included: 1, 2 and 3 are
        // visited, and 4 is not.
        ++visited;
        if (n == 3)
            return tl::unexpected(Failure::refused);
        return n;
    });
    QVERIFY(!failed);
    QCOMPARE(visited, 3);

    // An absent value is a success that adds nothing, unlike an error, which would end the whole
    // call.
    const auto even = Sequence::asyncFilterMap(input, [](int n) -> tl::expected<std::optional<QString>, Failure> {
        if (n % 2)
            return std::nullopt;
        return QString::number(n);
    });
    QCOMPARE(*even, QStringList({u"2"_s, u"4"_s}));

    // Each n yields n % 3 copies of itself: one 1, two 2s, no 3 and one 4. An empty part leaves no
    // gap.
    const auto repeated =
        Sequence::asyncFlatMap(input, [](int n) -> tl::expected<QList<int>, Failure> { return QList<int>(n % 3, n); });
    QCOMPARE(*repeated, QList<int>({1, 2, 2, 4}));
    const auto flatFailed = Sequence::asyncFlatMap(
        input, [](int) -> tl::expected<QList<int>, Failure> { return tl::unexpected(Failure::refused); });
    QVERIFY(!flatFailed);
}

void TestSequence::asyncFilterSkipsFailedElements()
{
    // 4 would pass the even test but its check fails, so it is left out. 6 is still kept, which
    // shows that the filter goes on.
    const QList<int> kept = Sequence::asyncFilter(QList<int>{1, 2, 3, 4, 6}, [](int n) -> tl::expected<bool, Failure> {
        if (n == 4)
            return tl::unexpected(Failure::refused);
        return n % 2 == 0;
    });
    QCOMPARE(kept, QList<int>({2, 6}));
}

void TestSequence::concurrentForEachRunsAllAtOnceAndWaits()
{
    // Every operation waits until all have started, which only ends when they truly run at the same time.
    constexpr int count = 24;
    // The callbacks use these locals by reference, so the call below must not return while one of
    // them is still running.
    std::mutex mutex;
    std::condition_variable allStarted;
    int started = 0;
    std::atomic<int> finished{0};
    std::atomic<bool> overlapped{true};
    Sequence::concurrentForEach(QList<int>(count, 0), [&](int) -> Step {
        // The lock guards the plain counter. The wait below releases it while blocked, which lets
        // the other operations enter and count themselves.
        std::unique_lock lock(mutex);
        ++started;
        allStarted.notify_all();
        // The condition is tested again at every wake-up, so early or spurious ones do no harm. If
        // too few threads run, the wait ends after ten seconds and the test fails in place of
        // hanging.
        if (!allStarted.wait_for(lock, 10s, [&] { return started == count; }))
            overlapped = false;
        ++finished;
        if (started % 2)
            return tl::unexpected(Failure::refused); // dropped, and the others go on
        return {};
    });
    // Read straight after the call, so it reaches 24 only if the call waited for every operation.
    QCOMPARE(finished.load(), count);
    QVERIFY(overlapped.load());
}

void TestSequence::concurrentFilterMapFollowsCompletionOrder()
{
    // Each transform waits for its successor to finish, so they complete in reverse input order.
    constexpr int count = 6;
    std::mutex mutex;
    std::condition_variable changed;
    std::set<int> done;
    const QList<int> results = Sequence::concurrentFilterMap(
        QList<int>{0, 1, 2, 3, 4, 5}, [&](int n) -> tl::expected<std::optional<int>, Failure> {
            {
                std::unique_lock lock(mutex);
                // The last element, 5, starts the chain without waiting; each other n waits until
                // n + 1 is in the set.
                changed.wait_for(lock, 10s, [&] { return n == count - 1 || done.count(n + 1); });
            }
            // The successor has returned; give it time to hand its result in before this one does.
            std::this_thread::sleep_for(100ms);
            {
                // Taken anew after the pause, since holding the lock while sleeping would block
                // the other transforms.
                std::lock_guard lock(mutex);
                done.insert(n);
            }
            // All waiters must wake, because each waits for a different number and a single
            // wake-up could reach the wrong one.
            changed.notify_all();
            // Comes after 1 has been entered as done; an earlier return would leave 0 waiting
            // until its time ran out.
            if (n == 1)
                return tl::unexpected(Failure::refused);
            if (n == 3)
                return std::nullopt;
            return n;
        });
    // The order of completion is 5, 4, 3, 2, 1, 0. The absent 3 and the refused 1 drop out, which
    // leaves 5, 4, 2, 0.
    QCOMPARE(results, QList<int>({5, 4, 2, 0}));

    // A transform that cannot fail may return the optional directly, without an expected around
    // it.
    const QList<int> plain =
        Sequence::concurrentFilterMap(QList<int>{1, 2, 3}, [](int n) { return std::optional<int>(n * 10); });
    // Nothing controls the order of completion here, so the results are compared as sets.
    QCOMPARE(QSet<int>(plain.begin(), plain.end()), QSet<int>({10, 20, 30}));
}

QTEST_GUILESS_MAIN(TestSequence)
#include "TestSequence.moc"
