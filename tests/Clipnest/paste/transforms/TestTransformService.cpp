// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/paste/TransformManager.h"
#include "Clipnest/paste/TransformService.h"
#include "Platform/script/Script.h"

#include <QElapsedTimer>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest;

namespace
{

// Tests the service that runs a single transform, either a built-in text change or a user's
// script. The built-ins are called directly through applyBuiltIn(), and the scripts go through
// transform() with a real engine, where a failure gives no result and leaves one log line. The
// script() helper wraps a source text, and seeded() fetches a default transform by name. Most
// tests make a service of their own, so an engine's state does not pass from one test to another.
Transform script(const QString& source)
{
    return {QUuid::createUuid(), u"Script"_s, false, false, true, source, std::nullopt};
}

Transform seeded(const QString& name)
{
    for (const Transform& transform : TransformManager::defaultTransforms()) {
        if (transform.name == name)
            return transform;
    }
    // A name that is not among the defaults gives an empty Transform, and the mismatch then shows
    // in the caller's comparison.
    return {};
}

} // namespace

class TestTransformService : public QObject
{
    Q_OBJECT

private slots:
    void builtInsRewriteText_data();
    void builtInsRewriteText();
    void seededScriptsGiveTheirOutputs_data();
    void seededScriptsGiveTheirOutputs();
    void scriptsRunWithStraightenedQuotes();
    void aBuiltInIgnoresItsScript();
    void failingScriptsGiveNoResult_data();
    void failingScriptsGiveNoResult();
    void builtInsRunWithoutAScriptEngine();
    void theCallbackFormAnswersOnTheMainQueue();
};

void TestTransformService::builtInsRewriteText_data()
{
    QTest::addColumn<BuiltInTransform>("builtIn");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    using B = BuiltInTransform;

    // The result may be longer than the input: six letters become seven.
    QTest::newRow("uppercase: sharp s becomes two capitals") << B::uppercase << u"straße"_s << u"STRASSE"_s;
    QTest::newRow("uppercase: no Turkish dotted capital") << B::uppercase << u"Hi, ıi 1"_s << u"HI, II 1"_s;
    // The dotted capital İ has no single lowercase letter in the full mapping, so it turns into i
    // followed by a combining dot.
    QTest::newRow("lowercase: accents and full mapping") << B::lowercase << u"ÄÖÜ İ X"_s << u"äöü i\u0307 x"_s;

    QTest::newRow("capitalize: word in capitals") << B::capitalizeWords << u"HELLO WORLD"_s << u"Hello World"_s;
    QTest::newRow("capitalize: tabs and line breaks delimit")
        << B::capitalizeWords << u"one\ttwo\nthree\r\nfour\u2028five"_s << u"One\tTwo\nThree\r\nFour\u2028Five"_s;
    // Letters after an apostrophe or hyphen are still inside the word and become small, so
    // "o'NEIL" gives "O'neil".
    QTest::newRow("capitalize: punctuation does not delimit")
        << B::capitalizeWords << u"o'NEIL mcdonald-SMITH"_s << u"O'neil Mcdonald-smith"_s;
    // Runs of blanks keep their length, and a no-break space starts a new word just as a space
    // does.
    QTest::newRow("capitalize: blanks around stay")
        << B::capitalizeWords << u"  éCOLE  d\u00A0x "_s << u"  École  D\u00A0X "_s;

    // Despite the name, blanks are taken from the start of the text as well as from the end.
    QTest::newRow("trim whitespaces: both ends") << B::trimTrailingWhitespaces << u" \t a b \t "_s << u"a b"_s;
    // The text begins and ends with a line feed, which is not among the trimmed characters, so the
    // spaces further in are not reached.
    QTest::newRow("trim whitespaces: line breaks stop it")
        << B::trimTrailingWhitespaces << u"\n  a  \n"_s << u"\n  a  \n"_s;
    QTest::newRow("trim whitespaces: Unicode spaces")
        << B::trimTrailingWhitespaces << u"\u00A0\u3000a\u2003"_s << u"a"_s;

    // Beyond CR and LF, the line separator, next line, vertical tab and form feed count as
    // newlines here.
    QTest::newRow("trim newlines: both ends, inner kept")
        << B::trimTrailingNewlines << u"\n\r\na\nb\u2028\u0085\u000B\f"_s << u"a\nb"_s;
    QTest::newRow("trim newlines: a space stops it") << B::trimTrailingNewlines << u" \na\n "_s << u" \na\n "_s;

    // A run of line feeds shrinks to one, whatever its length.
    QTest::newRow("empty lines: three line feeds") << B::removeEmptyLines << u"a\n\n\nb"_s << u"a\nb"_s;
    // The carriage return between the two line feeds breaks up the run, so nothing is joined.
    QTest::newRow("empty lines: CRLF pairs stay") << B::removeEmptyLines << u"a\r\n\r\nb"_s << u"a\r\n\r\nb"_s;
    QTest::newRow("empty lines: a line of spaces stays") << B::removeEmptyLines << u"a\n  \nb"_s << u"a\n  \nb"_s;
    // A run at the start is treated like one in the middle and shrinks to one line feed rather
    // than vanishing.
    QTest::newRow("empty lines: leading pair keeps one") << B::removeEmptyLines << u"\n\na"_s << u"\na"_s;

    QTest::newRow("remove whitespaces: space, tab, line feed") << B::removeWhitespaces << u"a b\tc\nd"_s << u"abcd"_s;
    QTest::newRow("remove whitespaces: CRLF and Unicode spaces")
        << B::removeWhitespaces << u"a\r\nb\u00A0c\u2003d\u3000e\u2029"_s << u"abcde"_s;
    // The accent combines with the space before it into one visible character, and the two are
    // removed together. Going by single code points would leave the accent on b.
    QTest::newRow("remove whitespaces: a space carrying a mark") << B::removeWhitespaces << u"a \u0301b"_s << u"ab"_s;

    // Runs at the ends also become one space, so this transform does not trim.
    QTest::newRow("extra whitespaces: one space at each end")
        << B::removeExtraWhitespaces << u"  \n a  b\n\nc \r\n "_s << u" a b c "_s;
    QTest::newRow("extra whitespaces: separators collapse")
        << B::removeExtraWhitespaces << u"a\u2028\u00A0\tb"_s << u"a b"_s;
    QTest::newRow("extra whitespaces: vertical tab is outside the class")
        << B::removeExtraWhitespaces << u"a\u000B\u000Bb"_s << u"a\u000B\u000Bb"_s;

    // The whole query is dropped, the harmless looking id=3 included, not just known tracking
    // names.
    QTest::newRow("url: query goes, fragment stays")
        << B::removeTrackingsInUrl << u"https://example.com/path?utm_source=x&id=3#section"_s
        << u"https://example.com/path#section"_s;
    QTest::newRow("url: user and port stay")
        << B::removeTrackingsInUrl << u"http://me@example.com:8080/a/?x=1&y"_s << u"http://me@example.com:8080/a/"_s;
    // The text has to be a link from its first character to its last. One leading space is enough
    // to leave it unchanged.
    QTest::newRow("url: leading space") << B::removeTrackingsInUrl << u" https://example.com/?a=1"_s
                                        << u" https://example.com/?a=1"_s;
    QTest::newRow("url: more than the link")
        << B::removeTrackingsInUrl << u"see https://example.com/?a=1"_s << u"see https://example.com/?a=1"_s;
    // A question mark after the # belongs to the fragment, so this link has no query to remove.
    QTest::newRow("url: question mark inside the fragment")
        << B::removeTrackingsInUrl << u"https://example.com/#a?b"_s << u"https://example.com/#a?b"_s;
    QTest::newRow("url: plain words") << B::removeTrackingsInUrl << u"plain words?"_s << u"plain words?"_s;
}

void TestTransformService::builtInsRewriteText()
{
    QFETCH(BuiltInTransform, builtIn);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(TransformService::applyBuiltIn(builtIn, text), expected);
    // Repeated for each row, so every kind listed above is also run on empty text and must give
    // empty text.
    QCOMPARE(TransformService::applyBuiltIn(builtIn, QString()), QString());
}

void TestTransformService::seededScriptsGiveTheirOutputs_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("tabs removed") << u"Remove tabs"_s << u"\ta\tb\t\tc d"_s << u"abc d"_s;
    // CRLF counts as one break. Were it counted as two, an empty bullet would appear between the
    // first two lines.
    QTest::newRow("bullets at every line break")
        << u"Make bullet list"_s << u"one\r\ntwo\nthree"_s << u"• one\n• two\n• three"_s;
    QTest::newRow("one line is one bullet") << u"Make bullet list"_s << u"only"_s << u"• only"_s;
}

void TestTransformService::seededScriptsGiveTheirOutputs()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    TransformService service(std::make_unique<Platform::Script>());
    QCOMPARE(service.transform(seeded(name), text), std::optional(expected));
}

void TestTransformService::scriptsRunWithStraightenedQuotes()
{
    TransformService service(std::make_unique<Platform::Script>());
    // Both kinds of curly quote occur in one script, so straightening the single ones is not
    // enough to make it parse.
    const Transform curly = script(u"function transform(clip) { return \u2018<\u2019 + clip.text + \u201C\u201D; }"_s);
    // Curly double quotes are not straightened, so they stay a syntax error.
    QCOMPARE(service.transform(curly, u"a"_s), std::nullopt);
    // The single curly quotes become straight ones and enclose the "<", so "a" gives "<a".
    const Transform single = script(u"function transform(clip) { return \u2018<\u2019 + clip.text; }"_s);
    QCOMPARE(service.transform(single, u"a"_s), std::optional(u"<a"_s));
}

void TestTransformService::aBuiltInIgnoresItsScript()
{
    TransformService service(std::make_unique<Platform::Script>());
    // If this script ran it would not end by itself, so a result shows that the built-in kind is
    // chosen before the script is looked at.
    Transform transform = script(u"while (true) {}"_s);
    transform.builtIn = BuiltInTransform::uppercase;
    QCOMPARE(service.transform(transform, u"abc"_s), std::optional(u"ABC"_s));
}

void TestTransformService::failingScriptsGiveNoResult_data()
{
    QTest::addColumn<QString>("source");
    // A piece of text that the log line must contain, so that the failures are told apart and not
    // merely noticed.
    QTest::addColumn<QString>("reason");
    QTest::newRow("throws") << u"function transform(clip) { throw new Error(clip.text); }"_s << u"threw"_s;
    QTest::newRow("does not parse") << u"function transform(clip) { return clip.text +; }"_s << u"does not parse"_s;
    // Ends only because the engine cuts it off, which is what the bound on the elapsed time is
    // for.
    QTest::newRow("loops") << u"function transform(clip) { while (true) {} }"_s << u"time limit"_s;
    QTest::newRow("takes all memory")
        << u"function transform(clip) { var all = []; for (;;) all.push(new ArrayBuffer(1 << 28)); }"_s
        << u"threw"_s; // the engine's RangeError, before the worker's address space runs out
    // The expression is evaluated but not returned, so the function yields undefined.
    QTest::newRow("returns undefined") << u"function transform(clip) { clip.text; }"_s << u"undefined or null"_s;
    QTest::newRow("returns null") << u"function transform(clip) { return null; }"_s << u"undefined or null"_s;
    QTest::newRow("defines no transform") << u"var x = 1;"_s << u"no function"_s;
}

namespace
{

// A Qt message handler is a plain function and cannot capture local variables, so the lines are
// kept in a static list that handler and test can both reach.
QStringList& loggedLines()
{
    static QStringList lines;
    return lines;
}

void keepLine(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    // The category is put in front so that the test can filter the lines by it.
    loggedLines().append(QString::fromLatin1(context.category) + u": "_s + message);
}

} // namespace

void TestTransformService::failingScriptsGiveNoResult()
{
    QFETCH(QString, source);
    QFETCH(QString, reason);
    TransformService service(std::make_unique<Platform::Script>());
    // An earlier script's transform must not stand in for a script that lacks one.
    QCOMPARE(service.transform(script(u"function transform() { return 'other'; }"_s), u"a"_s),
             std::optional(u"other"_s));
    Transform failing = script(source);
    failing.name = u"Broken one"_s;
    // The list outlives a row, so lines from an earlier one have to go first.
    loggedLines().clear();
    // Installed just around the call and put back before the first check. A failing check returns
    // from the function and would otherwise leave the handler in place.
    const QtMessageHandler previous = qInstallMessageHandler(keepLine);
    QElapsedTimer clock;
    clock.start();
    const std::optional<QString> result = service.transform(failing, u"private clip text"_s);
    const qint64 elapsed = clock.elapsed();
    qInstallMessageHandler(previous);
    QCOMPARE(result, std::nullopt);
    // The bound holds for all rows but matters for the endless loop, which must be stopped well
    // before a user would give up.
    QVERIFY2(elapsed < 4000, qPrintable(QString::number(elapsed)));
    // One line that names the transform and says why, without the clip's text.
    const QStringList lines = loggedLines().filter(u"clipnest.paste"_s);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].contains(u"“Broken one”"_s) && lines[0].contains(failing.id.toString(QUuid::WithoutBraces)),
             qPrintable(lines[0]));
    QVERIFY2(lines[0].contains(reason), qPrintable(lines[0]));
    // Searches all captured lines, not just those of the category. The "throws" row puts the
    // clip's text into its error, so logging that message would be caught here.
    QVERIFY2(!loggedLines().join(u'\n').contains(u"private clip text"_s), qPrintable(loggedLines().join(u'\n')));
}

void TestTransformService::builtInsRunWithoutAScriptEngine()
{
    // A service may have no engine at all. Scripts then give no result, while built-ins work as
    // usual.
    TransformService service(nullptr);
    Transform transform = script(u"function transform() { return 'x'; }"_s);
    QCOMPARE(service.transform(transform, u"a"_s), std::nullopt);
    // Setting a kind on the same transform is enough to make it work, as its script is then
    // ignored.
    transform.builtIn = BuiltInTransform::uppercase;
    QCOMPARE(service.transform(transform, u"a"_s), std::optional(u"A"_s));
}

void TestTransformService::theCallbackFormAnswersOnTheMainQueue()
{
    TransformService service(std::make_unique<Platform::Script>());
    QObject context;
    std::optional<QString> answer;
    bool onMainThread = false;
    // The callback writes to local variables by reference, so the wait below must see the answer
    // before the function returns.
    service.transform(script(u"function transform(c) { return c.text + '!'; }"_s), u"a"_s, &context,
                      [&](std::optional<QString> result) {
                          answer = std::move(result);
                          // The thread is recorded inside the callback, since by the time of the
                          // check the code is on the main thread anyway.
                          onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
                      });
    QTRY_COMPARE(answer, std::optional(u"a!"_s));
    QVERIFY(onMainThread);
}

// The application object made here supplies the event loop that delivers the callback, and its
// thread is the one that counts as the main thread above.
QTEST_GUILESS_MAIN(TestTransformService)
#include "TestTransformService.moc"
