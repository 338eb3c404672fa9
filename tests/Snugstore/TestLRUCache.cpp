// SPDX-License-Identifier: GPL-3.0-or-later
#include "Snugstore/LRUCache.h"

#include <QTest>

#include <thread>

using namespace Qt::Literals::StringLiterals;
using Snugstore::LRUCache;

namespace
{

using Cache = LRUCache<QString, int>;

// Checks LRUCache by driving small caches past their limits and comparing the full order of keys,
// the count and the total cost. Keys are listed from the least to the most recently used, so the
// front of a list is what goes next. Each test creates its notification centre before the cache
// that listens to it, so the cache is destroyed first and a memory warning reaches only the caches
// meant.
QStringList keys(const Cache& cache)
{
    QStringList list;
    for (const QString& key : cache.allKeys())
        list << key;
    return list;
}

// Stores i under "k" followed by i, in rising order, so k0 ends up as the least recently used.
void fill(Cache& cache, int count)
{
    for (int i = 0; i < count; ++i)
        cache.setValue(i, u"k%1"_s.arg(i));
}

} // namespace

class TestLRUCache : public QObject
{
    Q_OBJECT

private slots:
    void dropsTheLeastRecentlyUsedAtTheCountLimit();
    void replacingAKeyKeepsOneEntryAndMakesItRecent();
    void limitsTrimAtOnce_data();
    void limitsTrimAtOnce();
    void memoryWarningEmptiesOnlyCachesOfThatCentre();
    void staysConsistentUnderConcurrentUse();
};

void TestLRUCache::dropsTheLeastRecentlyUsedAtTheCountLimit()
{
    Platform::NotificationCenter center;
    // The cost limit comes first and the count limit second.
    Cache cache(Cache::noLimit, 6, center);
    fill(cache, 6);
    QCOMPARE(cache.count(), 6);
    QCOMPARE(cache.value(u"k0"_s), 0); // protects k0 from the next drop
    // A seventh entry exceeds the limit of 6. As k0 was just read, k1 is now the oldest and is
    // dropped.
    cache.setValue(6, u"k6"_s);
    QCOMPARE(cache.count(), 6);
    QCOMPARE(keys(cache), (QStringList{u"k2"_s, u"k3"_s, u"k4"_s, u"k5"_s, u"k0"_s, u"k6"_s}));
    QCOMPARE(cache.value(u"k1"_s), std::nullopt);
    // Values come in the same order as the keys, which is why 0 stands next to last.
    QCOMPARE(cache.allValues(), (std::vector<int>{2, 3, 4, 5, 0, 6}));

    // Storing no value removes the key.
    cache.setValue(std::nullopt, u"k3"_s);
    QCOMPARE(cache.value(u"k3"_s), std::nullopt);
    // Removal hands back the value it took out, and nothing when the key is already gone.
    QCOMPARE(cache.removeValue(u"k4"_s), 4);
    QCOMPARE(cache.removeValue(u"k4"_s), std::nullopt);
    QCOMPARE(keys(cache), (QStringList{u"k2"_s, u"k5"_s, u"k0"_s, u"k6"_s}));
}

void TestLRUCache::replacingAKeyKeepsOneEntryAndMakesItRecent()
{
    Platform::NotificationCenter center;
    Cache cache(100, Cache::noLimit, center);
    cache.setValue(1, u"a"_s, 10);
    cache.setValue(2, u"b"_s, 20);
    cache.setValue(3, u"a"_s, 5);
    QCOMPARE(cache.count(), 2);
    // The cost of the replaced entry is taken off before the new one counts: 20 + 5 = 25, not 35.
    QCOMPARE(cache.totalCost(), 25);
    QCOMPARE(keys(cache), (QStringList{u"b"_s, u"a"_s}));
    QCOMPARE(cache.value(u"a"_s), 3);
    cache.removeValue(u"b"_s);
    QCOMPARE(cache.totalCost(), 5);
    cache.removeAll();
    QVERIFY(cache.isEmpty());
    QCOMPARE(cache.totalCost(), 0);
    QVERIFY(cache.allKeys().empty());
}

void TestLRUCache::limitsTrimAtOnce_data()
{
    QTest::addColumn<qint64>("countLimit");
    QTest::addColumn<qint64>("costLimit");
    QTest::addColumn<qint64>("loweredCountLimit");
    QTest::addColumn<qint64>("lastCost");
    QTest::addColumn<QStringList>("kept");
    // The test data columns check the exact type, so the constant is held as a qint64.
    const qint64 none = Cache::noLimit;
    QTest::newRow("a count limit of 0 keeps nothing") << qint64(0) << none << qint64(0) << qint64(0) << QStringList{};
    // All five entries fit under 10; lowering the limit to 2 leaves the two newest.
    QTest::newRow("lowering the count limit drops the least recent")
        << qint64(10) << none << qint64(2) << qint64(0) << QStringList{u"k3"_s, u"last"_s};
    // The total is 4 + 51 = 55. Dropping the four older entries still leaves 51, above 50, so the
    // new entry goes as well.
    QTest::newRow("an entry dearer than the cost limit goes with every older one")
        << none << qint64(50) << none << qint64(51) << QStringList{};
    // The total is 54, and dropping the four older entries brings it to exactly 50, which is
    // allowed.
    QTest::newRow("a total equal to the cost limit stays")
        << none << qint64(50) << none << qint64(50) << QStringList{u"last"_s};
    // The total is 52, so dropping k0 and k1 is enough to reach 50.
    QTest::newRow("the cost limit drops from the least recent end")
        << none << qint64(50) << none << qint64(48) << QStringList{u"k2"_s, u"k3"_s, u"last"_s};
}

void TestLRUCache::limitsTrimAtOnce()
{
    QFETCH(qint64, countLimit);
    QFETCH(qint64, costLimit);
    QFETCH(qint64, loweredCountLimit);
    QFETCH(qint64, lastCost);
    QFETCH(QStringList, kept);
    Platform::NotificationCenter center;
    Cache cache(costLimit, countLimit, center);
    for (int i = 0; i < 4; ++i)
        cache.setValue(i, u"k%1"_s.arg(i), 1);
    cache.setValue(9, u"last"_s, lastCost);
    // Nothing is read or stored after this call, so the trimming has to be done when it returns.
    // Rows about cost pass no limit here.
    cache.setCountLimit(loweredCountLimit);
    QCOMPARE(keys(cache), kept);
    QCOMPARE(cache.count(), kept.size());
}

void TestLRUCache::memoryWarningEmptiesOnlyCachesOfThatCentre()
{
    Platform::NotificationCenter center;
    Platform::NotificationCenter other;
    Cache cache(Cache::noLimit, Cache::noLimit, center);
    fill(cache, 3);
    other.post(Snugstore::lruCacheMemoryWarningNotification());
    QCOMPARE(cache.count(), 3);
    // Posting the literal text pins the notification's name, apart from the function that returns
    // it.
    center.post(u"LRUCacheMemoryWarningNotification"_s);
    QVERIFY(cache.isEmpty());
    QCOMPARE(cache.totalCost(), 0);
    {
        // Has no result to compare: the post after this block must simply not reach the destroyed
        // cache.
        Cache gone(Cache::noLimit, Cache::noLimit, center);
        fill(gone, 2);
    }
    center.post(Snugstore::lruCacheMemoryWarningNotification()); // a destroyed cache no longer listens
}

void TestLRUCache::staysConsistentUnderConcurrentUse()
{
    Platform::NotificationCenter center;
    Cache cache(Cache::noLimit, 8, center);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&cache, t] {
            for (int i = 0; i < 2000; ++i) {
                // Twenty possible keys compete for 8 places, so threads meet on the same keys and
                // entries are dropped all the time. For i = 1 and t = 2 the key is k9.
                const QString key = u"k%1"_s.arg((i * 7 + t) % 20);
                // A third of the steps read, every eleventh of the others removes, and the rest
                // write.
                if (i % 3 == 0)
                    cache.value(key);
                else if (i % 11 == 0)
                    cache.removeValue(key);
                else
                    cache.setValue(i, key, 1);
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    // The surviving keys depend on how the threads interleave, so only the invariants are checked.
    // Each entry costs 1, hence the total cost must equal the count.
    QVERIFY(cache.count() <= 8);
    QCOMPARE(cache.totalCost(), cache.count());
    QCOMPARE(qint64(cache.allKeys().size()), cache.count());
}

QTEST_GUILESS_MAIN(TestLRUCache)
#include "TestLRUCache.moc"
