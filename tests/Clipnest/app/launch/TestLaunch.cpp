// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/RunningProgram.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace Qt::Literals::StringLiterals;

namespace
{

/// True once the process has a handler for `signalNumber`, read from the caught-signals mask in /proc.
bool catchesSignal(qint64 pid, int signalNumber)
{
    QFile status(u"/proc/%1/status"_s.arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signalNumber - 1)) & 1;
    return false;
}

} // namespace

/// Starts the real executable on the test desktop, with every XDG folder in a temporary one.
class TestLaunch : public QObject
{
    Q_OBJECT

private slots:
    void quitsOnTerminationWithStatusZero();
};

void TestLaunch::quitsOnTerminationWithStatusZero()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    RunningProgram app(
        home.path(),
        {.launchedBefore = false, .environment = {u"HOME="_s + home.path()}, .channels = QProcess::ForwardedChannels});
    QVERIFY(app.start());
    // Terminating before the handler is in place would kill it outright, which is not what is tested here.
    const qint64 pid = app.process().processId();
    QTRY_VERIFY_WITH_TIMEOUT(!app.isRunning() || catchesSignal(pid, SIGTERM), 20000);
    QVERIFY(app.isRunning());

    // SIGTERM: the program must end on its own, with status 0.
    QVERIFY(app.stop());
}

QTEST_GUILESS_MAIN(TestLaunch)
#include "TestLaunch.moc"
