// SPDX-License-Identifier: GPL-3.0-or-later
#include "Toolcrate/foundation/Process.h"

#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;
namespace Process = Toolcrate::Process;

// Checks how child programs are run, mostly with short shell scripts as the child. Process::run
// waits for the end and returns either the standard output or an error with kind, exit code,
// message and the output so far; it can also hand chunks to callbacks while the child runs.
// Process::start returns at once with a running QProcess, which the caller then waits for and
// reads.
class TestProcess : public QObject
{
    Q_OBJECT

private slots:
    void returnsStandardOutput_data();
    void returnsStandardOutput();
    void reportsAFailedRun_data();
    void reportsAFailedRun();
    void passesChunksOnAsTheyCome();
    void passesArgumentsUnchanged();
    void startsWithoutWaiting();
};

void TestProcess::returnsStandardOutput_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("output");
    QTest::newRow("one line") << u"echo 1"_s << u"1"_s;
    // The child writes three line feeds and two remain, so exactly one is taken off and blank
    // lines before it are kept.
    QTest::newRow("only the last line feed goes") << u"printf 'a\\nb\\n\\n'"_s << u"a\nb\n"_s;
    QTest::newRow("error output of a success is ignored") << u"echo ok; echo noise >&2"_s << u"ok"_s;
    // Output that arrives together with the exit must still be collected. It has no line feed, so
    // nothing is taken off.
    QTest::newRow("written just before the end") << u"sleep 0.1; printf last"_s << u"last"_s;
    // The octal escapes are the bytes 0xff and 0xfe. The run still counts as a success, only with
    // empty text.
    QTest::newRow("not UTF-8 reads as empty") << u"printf '\\377\\376'"_s << u""_s;
}

void TestProcess::returnsStandardOutput()
{
    QFETCH(QString, script);
    QFETCH(QString, output);
    const auto result = Process::run(u"/bin/sh"_s, {u"-c"_s, script});
    // The message may be evaluated on success too, so error() is read only when there is an error.
    QVERIFY2(result, qPrintable(result ? QString() : result.error().message));
    QCOMPARE(*result, output);
}

void TestProcess::reportsAFailedRun_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    // The two streams are treated differently: the message keeps its line feed, while the partial
    // output loses it.
    QTest::newRow("error output is the message, line feed kept")
        << u"echo partial; echo 'no such thing' >&2; exit 2"_s << 2 << u"no such thing\n"_s;
    // With nothing on the error stream the message is built from the program's path and its exit
    // status.
    QTest::newRow("a failure without error output is still one")
        << u"echo partial; exit 1"_s << 1 << u"/bin/sh ended with status 1"_s;
}

void TestProcess::reportsAFailedRun()
{
    QFETCH(QString, script);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    const auto result = Process::run(u"/bin/sh"_s, {u"-c"_s, script});
    QVERIFY(!result);
    QCOMPARE(result.error().kind, Process::Error::Kind::failure);
    QCOMPARE(result.error().exitCode, exitCode);
    QCOMPARE(result.error().message, message);
    QCOMPARE(result.error().output, u"partial"_s);

    // A program that cannot be started has its own kind, so callers can tell it from one that ran
    // and failed.
    const auto missing = Process::run(u"/nonexistent/tool"_s, {});
    QVERIFY(!missing);
    QCOMPARE(missing.error().kind, Process::Error::Kind::launch);
}

void TestProcess::passesChunksOnAsTheyCome()
{
    QByteArray output;
    QByteArray errors;
    int outputChunks = 0;
    // The pause between the two writes makes them arrive as separate reads. Without it both could
    // come as one chunk.
    const auto result = Process::run(
        u"/bin/sh"_s, {u"-c"_s, u"printf one; sleep 0.2; printf two; printf err >&2"_s},
        [&](const QByteArray& chunk) {
            output += chunk;
            ++outputChunks;
        },
        [&](const QByteArray& chunk) { errors += chunk; });
    // The callbacks do not use up the output; the result still holds all of it.
    QCOMPARE(result.value(), u"onetwo"_s);
    QCOMPARE(output, QByteArray("onetwo"));
    QCOMPARE(errors, QByteArray("err"));
    // A lower bound, because the system may split the output further.
    QVERIFY(outputChunks >= 2);
}

void TestProcess::passesArgumentsUnchanged()
{
    // A shell would end the command at the semicolon and replace $(id), so getting the same text
    // back shows that none was involved.
    const QString tricky = u"a b; echo injected $(id) 'q'"_s;
    const auto result = Process::run(u"/bin/printf"_s, {u"%s"_s, tricky});
    QCOMPARE(result.value(), tricky);
}

void TestProcess::startsWithoutWaiting()
{
    // The pause keeps the child alive long enough for the check of its state.
    auto process = Process::start(u"/bin/sh"_s, {u"-c"_s, u"sleep 0.2; echo done"_s});
    QVERIFY(process);
    QCOMPARE((*process)->state(), QProcess::Running);
    QVERIFY((*process)->waitForFinished(5000));
    // Read straight from the QProcess, so the line feed that run would remove is still there.
    QCOMPARE((*process)->readAllStandardOutput(), QByteArray("done\n"));
    QVERIFY(!Process::start(u"/nonexistent/tool"_s, {}));
}

QTEST_GUILESS_MAIN(TestProcess)
#include "TestProcess.moc"
