// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/script/Script.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using Platform::Script;
using Platform::ScriptError;

// The error column of the data table and its QFETCH go through the metatype system, so the
// optional has to be usable as a metatype.
Q_DECLARE_METATYPE(std::optional<ScriptError>)

namespace
{

// Each run passes one object with a text property, and the script's function has to be named
// transform. The default "a" is the input behind the expected results of the tests, such as "a!"
// for a script that appends an exclamation mark.
tl::expected<QString, ScriptError> transform(Script& script, const QString& source, const QString& text = u"a"_s)
{
    return script.call(source, u"transform"_s, {{u"text"_s, text}});
}

} // namespace

class TestScript : public QObject
{
    Q_OBJECT

private slots:
    void answersOrFails_data();
    void answersOrFails();
    void everyRunHasAFreshGlobalScope();
    void runawayScriptsStopAtTheTimeLimit_data();
    void runawayScriptsStopAtTheTimeLimit();
    void aLoopThatIgnoresTheInterruptDoesNotBlockLaterRuns();
    void runawayRunsLeaveNoThreadOrMemoryBehind();
};

void TestScript::answersOrFails_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<ScriptError>>("error");
    // An empty optional marks a row that should succeed. Rows that carry an error leave the text
    // column empty, since it is not compared for them.
    const std::optional<ScriptError> none;
    QTest::newRow("returns text") << u"function transform(clip) { return clip.text + '!'; }"_s << u"a!"_s << none;
    QTest::newRow("a number becomes text") << u"function transform() { return 42; }"_s << u"42"_s << none;
    // The script's last statement evaluates to an Error that was never thrown. Only a throw counts
    // as failure, so transform is still called and gives "a".
    QTest::newRow("an Error object left as the script's value is no throw")
        << u"function transform(clip) { return clip.text; }\nnew Error('x')"_s << u"a"_s << none;
    // typeof on an undeclared name gives "undefined" instead of throwing, so one script can probe
    // six names and join the answers.
    QTest::newRow("no host objects")
        << u"function transform() { return [typeof print, typeof console, typeof XMLHttpRequest, typeof Qt,"
           " typeof require, typeof gc].join(); }"_s
        << u"undefined,undefined,undefined,undefined,undefined,undefined"_s << none;
    // transform is already defined when the throw happens, yet the run has to fail: an error
    // during evaluation comes before any call.
    QTest::newRow("throws while evaluated")
        << u"function transform() { return 1; }\nthrow 'x';"_s << QString() << std::optional(ScriptError::thrown);
    QTest::newRow("throws undefined") << u"function transform() { throw undefined; }"_s << QString()
                                      << std::optional(ScriptError::thrown);
    QTest::newRow("does not parse") << u"function transform( {"_s << QString() << std::optional(ScriptError::thrown);
    QTest::newRow("dynamic import is refused") << u"import('/etc/passwd'); function transform() { return 1; }"_s
                                               << QString() << std::optional(ScriptError::thrown);
    QTest::newRow("throws when called") << u"function transform() { throw new Error('boom'); }"_s << QString()
                                        << std::optional(ScriptError::thrown);
    // transform itself returns normally here. The throw comes later, when the returned object is
    // turned into text, and that step counts as part of the run.
    QTest::newRow("result whose text conversion throws")
        << u"function transform() { return { toString() { throw 1; } }; }"_s << QString()
        << std::optional(ScriptError::thrown);
    // Running out of stack has to be reported as a throw, not as a timeout or a crash.
    QTest::newRow("endless recursion") << u"function transform() { return transform(); }"_s << QString()
                                       << std::optional(ScriptError::thrown);
    // undefined and null are told apart from other values: 42 becomes "42", but these two do not
    // become the texts "undefined" and "null".
    QTest::newRow("returns undefined") << u"function transform() {}"_s << QString()
                                       << std::optional(ScriptError::noValue);
    QTest::newRow("returns null") << u"function transform() { return null; }"_s << QString()
                                  << std::optional(ScriptError::noValue);
    // An empty source evaluates without error, so what fails is the lookup of transform.
    QTest::newRow("empty script") << QString() << QString() << std::optional(ScriptError::missingFunction);
    QTest::newRow("transform is no function")
        << u"var transform = 'text';"_s << QString() << std::optional(ScriptError::missingFunction);
}

void TestScript::answersOrFails()
{
    QFETCH(QString, source);
    QFETCH(QString, text);
    QFETCH(std::optional<ScriptError>, error);
    Script script;
    const auto result = transform(script, source);
    if (error) {
        QVERIFY(!result);
        QCOMPARE(result.error(), *error);
    } else {
        QVERIFY(result);
        QCOMPARE(*result, text);
    }
}

void TestScript::everyRunHasAFreshGlobalScope()
{
    Script script;
    // This run leaves two kinds of traces: a new global variable and a damaged built-in prototype.
    // The runs below must see neither.
    QCOMPARE(*transform(script, u"var seen = 'old'; String.prototype.trim = null;"
                                u"function transform(clip) { return clip.text.toUpperCase(); }"_s),
             u"A"_s);
    // The transform of the previous run must be gone too, otherwise this script would succeed with
    // the old function.
    QCOMPARE(transform(script, u"// defines nothing"_s).error(), ScriptError::missingFunction);
    QCOMPARE(*transform(script, u"function transform() { return typeof seen + ' ' + typeof ' '.trim; }"_s),
             u"undefined function"_s);
}

void TestScript::runawayScriptsStopAtTheTimeLimit_data()
{
    QTest::addColumn<QString>("source");
    QTest::newRow("loop while evaluated") << u"while (true) {}"_s;
    QTest::newRow("loop when called") << u"function transform() { while (true) {} }"_s;
    // The continue in the finally block discards whatever exception is on its way out, so an
    // interrupt that scripts could catch or override would never end this loop.
    QTest::newRow("loop that catches everything")
        << u"function transform() { for (;;) { try { while (true) {} } catch (e) {} finally { continue; } } }"_s;
    QTest::newRow("loop in the text conversion")
        << u"function transform() { return { toString() { for (;;) {} } }; }"_s;
}

void TestScript::runawayScriptsStopAtTheTimeLimit()
{
    QFETCH(QString, source);
    Script script;
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(transform(script, source).error(), ScriptError::timedOut);
    // About the one-second limit; the bound is loose so a loaded machine does not fail the test.
    QVERIFY2(clock.elapsed() < 4000, qPrintable(QString::number(clock.elapsed())));
    // The same Script object has to stay usable after a timeout.
    QCOMPARE(*transform(script, u"function transform(c) { return c.text; }"_s), u"a"_s);
}

void TestScript::aLoopThatIgnoresTheInterruptDoesNotBlockLaterRuns()
{
    Script script(200ms);
    QElapsedTimer clock;
    clock.start();
    // Array.prototype.fill over a huge sparse array loops natively, out of the interrupt's reach.
    QCOMPARE(transform(script, u"function transform() { return new Array(4294967295).fill(1); }"_s).error(),
             ScriptError::timedOut);
    QVERIFY2(clock.elapsed() < 4000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(*transform(script, u"function transform(c) { return c.text + c.text; }"_s), u"aa"_s);
}

void TestScript::runawayRunsLeaveNoThreadOrMemoryBehind()
{
    // Reads one number from the process status. For a line such as "VmRSS:    20480 kB" it skips
    // the name and colon, trims the spaces and takes the part before the next space, 20480. It
    // gives -1 when the file or the field cannot be read.
    const auto status = [](const QByteArray& field) {
        QFile file(u"/proc/self/status"_s);
        if (!file.open(QIODevice::ReadOnly))
            return qint64(-1);
        for (const QByteArray& line : file.readAll().split('\n'))
            if (line.startsWith(QByteArray(field + ':')))
                return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong();
        return qint64(-1);
    };
    Script script;
    // One ordinary run comes before the baseline, so that whatever a first run sets up and keeps
    // is not counted as a leak.
    QCOMPARE(*transform(script, u"function transform(c) { return c.text; }"_s), u"a"_s);
    const qint64 threads = status("Threads");
    const qint64 residentKb = status("VmRSS");
    // Without this check a failed reading would go unnoticed, because -1 before and -1 after would
    // compare as equal.
    QVERIFY(threads > 0 && residentKb > 0);
    for (int run = 0; run < 3; ++run) {
        const auto result = transform(script, u"function transform() { return new Array(4294967295).fill(1); }"_s);
        QVERIFY(!result);
        // The fill may be ended by the time limit or by the end of its worker, so both errors are
        // accepted; a result is not.
        QVERIFY(result.error() == ScriptError::timedOut || result.error() == ScriptError::workerEnded);
    }
    QCOMPARE(status("Threads"), threads);
    // The three runs together may add less than 20 * 1024 kB, that is 20 MB. The thread count
    // above has no such slack and must match exactly.
    QVERIFY2(status("VmRSS") < residentKb + 20 * 1024, qPrintable(QString::number(status("VmRSS") - residentKb)));
    QCOMPARE(*transform(script, u"function transform(c) { return c.text + '!'; }"_s), u"a!"_s);
}

QTEST_GUILESS_MAIN(TestScript)
#include "TestScript.moc"
