// SPDX-License-Identifier: GPL-3.0-or-later
#include <QFile>
#include <QProcess>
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
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"HOME"_s, home.path());
    environment.insert(u"XDG_DATA_HOME"_s, home.filePath(u"data"_s));
    environment.insert(u"XDG_CONFIG_HOME"_s, home.filePath(u"config"_s));
    environment.insert(u"XDG_CACHE_HOME"_s, home.filePath(u"cache"_s));

    QProcess app;
    app.setProcessEnvironment(environment);
    app.setProcessChannelMode(QProcess::ForwardedChannels);
    app.start(QStringLiteral(CLIPNEST_EXECUTABLE));
    QVERIFY2(app.waitForStarted(), qPrintable(app.errorString()));
    // Terminating before the handler is in place would kill it outright, which is not what is tested here.
    QTRY_VERIFY_WITH_TIMEOUT(app.state() != QProcess::Running || catchesSignal(app.processId(), SIGTERM), 20000);
    QCOMPARE(app.state(), QProcess::Running);

    ::kill(pid_t(app.processId()), SIGTERM);
    QVERIFY(app.waitForFinished(20000));
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestLaunch)
#include "TestLaunch.moc"
