// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/base/ProgramCode.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace
{

// Read-only pages enough to tell apart from the few the test runs again: the system maps the file cache back
// in 64 kB blocks around each page touched.
constexpr int tableSize = 512 * 1024;
const unsigned char table[tableSize] = {7};

int touchTable()
{
    int sum = 0;
    for (int i = 0; i < tableSize; i += 1024)
        sum += *static_cast<const volatile unsigned char*>(&table[i]);
    return sum;
}

/// Kilobytes of this program's read-only mappings that are resident, from the kernel's own account.
qint64 residentProgramKilobytes()
{
    QFile smaps(u"/proc/self/smaps"_s);
    if (!smaps.open(QIODevice::ReadOnly))
        return -1;
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    static const QRegularExpression mapping(u"^[0-9a-f]+-[0-9a-f]+ (\\S{4}) \\S+ \\S+ \\d+\\s+(.*)$"_s);
    bool counting = false;
    qint64 total = 0;
    const QStringList lines = QString::fromUtf8(smaps.readAll()).split(u'\n');
    for (const QString& line : lines) {
        if (const auto match = mapping.match(line); match.hasMatch()) {
            counting = match.captured(2) == program && !match.captured(1).contains(u'w');
        } else if (counting && line.startsWith(u"Rss:"_s)) {
            total += line.mid(4).trimmed().section(u' ', 0, 0).toLongLong();
        }
    }
    return total;
}

} // namespace

class TestProgramCode : public QObject
{
    Q_OBJECT

private slots:
    void codeLeavesTheResidentSetAndStillRuns();
};

void TestProgramCode::codeLeavesTheResidentSetAndStillRuns()
{
    QFile status(u"/proc/self/status"_s);
    QVERIFY(status.open(QIODevice::ReadOnly));
    if (!QString::fromUtf8(status.readAll()).contains(u"TracerPid:\t0\n"_s)) {
        QVERIFY(!Platform::ProgramCode::giveBack());
        QSKIP("a debugger's breakpoints would be dropped with the pages, so the code stays");
    }
    QCOMPARE(touchTable(), 7);
    const qint64 before = residentProgramKilobytes();
    QVERIFY2(before >= tableSize / 1024, qPrintable(u"%1 kB resident"_s.arg(before)));
    QVERIFY(Platform::ProgramCode::giveBack());
    const qint64 after = residentProgramKilobytes();
    QVERIFY2(after < before - tableSize / 1024 / 2, qPrintable(u"%1 kB before, %2 kB after"_s.arg(before).arg(after)));
    // What was dropped comes back as it was, and a second time is as safe as the first.
    QCOMPARE(touchTable(), 7);
    QVERIFY(Platform::ProgramCode::giveBack());
    QCOMPARE(touchTable(), 7);
}

QTEST_GUILESS_MAIN(TestProgramCode)
#include "TestProgramCode.moc"
