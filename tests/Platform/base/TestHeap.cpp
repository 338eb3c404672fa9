// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/base/Heap.h"

#include <QFile>
#include <QTest>

#include <cstdlib>
#include <cstring>
#include <thread>

class TestHeap : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void largeBlocksFreedOnAWorkerThreadLeaveTheProcess();
};

namespace
{

/// The process's anonymous memory in megabytes, what the system pays for.
double anonymousMb()
{
    QFile rollup(QStringLiteral("/proc/self/smaps_rollup"));
    if (!rollup.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : rollup.readAll().split('\n')) {
        if (line.startsWith("Anonymous:"))
            return line.mid(10).trimmed().split(' ').front().toDouble() / 1024.0;
    }
    return -1;
}

/// Through a volatile pointer, so the compiler cannot drop the pair of calls.
void* volatile block = nullptr;

void touchAndFree(size_t bytes)
{
    block = std::malloc(bytes);
    if (block)
        std::memset(block, 1, bytes);
    std::free(block);
}

} // namespace

void TestHeap::initTestCase()
{
    Platform::Heap::returnLargeBlocksWhenFreed();
}

void TestHeap::largeBlocksFreedOnAWorkerThreadLeaveTheProcess()
{
    const double before = anonymousMb();
    QVERIFY(before >= 0);
    // A long text read on a store queue: once one large block was freed, the next ones smaller than it came from
    // the thread's arena and stayed there.
    std::thread worker([] {
        touchAndFree(24 * 1024 * 1024);
        touchAndFree(16 * 1024 * 1024);
        touchAndFree(16 * 1024 * 1024);
    });
    worker.join();
    Platform::Heap::giveMemoryBack();
    QVERIFY2(anonymousMb() - before < 4, qPrintable(QString::number(anonymousMb() - before)));
}

QTEST_GUILESS_MAIN(TestHeap)
#include "TestHeap.moc"
