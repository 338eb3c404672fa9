// SPDX-License-Identifier: GPL-3.0-or-later
#include "Toolcrate/foundation/EdgeInsets.h"
#include "Toolcrate/foundation/Logger.h"
#include "Toolcrate/foundation/Once.h"
#include "Toolcrate/foundation/TimeInterval.h"
#include "Toolcrate/foundation/Values.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace Toolcrate;

// Checks the small foundation helpers one by one: the run-once guard, time units and their split
// into components, edge insets, the value closures and the logger. Each slot stands alone, except
// that components runs once per row of components_data, which needs TimeInterval::Components
// registered as a metatype. The logger test works through process-wide state: collect becomes the
// Qt message handler and fills logged, and a filter rule switches the category on and off again.
Q_DECLARE_METATYPE(TimeInterval::Components)

namespace
{

// Filled by collect and read by the logger test. Nothing clears it, so a second test that logs
// through collect would also see the messages of the first.
QStringList logged;

// Keeps debug messages of the logger's own category and drops the rest, so output from Qt or other
// categories cannot disturb the comparison. The view compares the category's characters; comparing
// two bare C strings would compare their addresses.
void collect(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtDebugMsg && QByteArrayView(context.category) == "toolcrate.main")
        logged.append(message);
}

} // namespace

class TestUtilities : public QObject
{
    Q_OBJECT

private slots:
    void onceRunsItsClosureOnce();
    void unitConversions();
    void components_data();
    void components();
    void insets();
    void valueFunctions();
    void loggerWritesErrorsOnlyWhenDebugIsOn();
};

void TestUtilities::onceRunsItsClosureOnce()
{
    Once once;
    int runs = 0;
    for (int i = 0; i < 3; ++i)
        once.run([&] { ++runs; });
    QCOMPARE(runs, 1);

    // The inner call finds the guard still unmarked, because the outer closure has not returned
    // yet, so its closure runs as well. A guard that set its mark first would leave inner at 0.
    Once reentered;
    int inner = 0;
    reentered.run([&] { reentered.run([&] { ++inner; }); });
    QCOMPARE(inner, 1); // the mark is set only after the closure returned
}

void TestUtilities::unitConversions()
{
    QCOMPARE(TimeInterval::minutes(1.5).count(), 90.0);
    QCOMPARE(TimeInterval::hours(2).count(), 7'200.0);
    QCOMPARE(TimeInterval::days(1).count(), 86'400.0);
    QCOMPARE(TimeInterval::weeks(1).count(), 604'800.0);
    // A month counts as 30 days (30 * 86'400) and a year as 365, so twelve months make 360 days
    // and fall short of one year.
    QCOMPARE(TimeInterval::months(1).count(), 2'592'000.0);
    QCOMPARE(TimeInterval::years(1).count(), 31'536'000.0);
}

void TestUtilities::components_data()
{
    QTest::addColumn<double>("interval");
    QTest::addColumn<TimeInterval::Components>("expected");
    // 86'400 + 3'600 + 60 + 1.9 seconds: one day, hour, minute and second, with the 0.9 dropped.
    QTest::newRow("one of each, fraction cut") << 90'061.9 << TimeInterval::Components{1, 1, 1, 1};
    // -61 is minus one minute and minus one second. The split truncates towards zero, so each part
    // that is not zero carries the sign.
    QTest::newRow("negative keeps its sign") << -61.0 << TimeInterval::Components{0, 0, -1, -1};
    QTest::newRow("zero") << 0.0 << TimeInterval::Components{};
    // Rounding would turn 86'399.99 into 86'400 and so into a full day; cutting the fraction keeps
    // 23:59:59.
    QTest::newRow("just under a day") << 86'399.99 << TimeInterval::Components{0, 23, 59, 59};
}

void TestUtilities::components()
{
    QFETCH(double, interval);
    QFETCH(TimeInterval::Components, expected);
    QCOMPARE(TimeInterval::components(TimeInterval::Seconds(interval)), expected);
}

void TestUtilities::insets()
{
    QCOMPARE(EdgeInsets::all(4), QMarginsF(4, 4, 4, 4));
    // The first argument goes to top and bottom, the second to left and right. The two differ here
    // so that a swap would show.
    const QMarginsF symmetric = EdgeInsets::symmetric(8, 16);
    QCOMPARE(symmetric.top(), 8.0);
    QCOMPARE(symmetric.bottom(), 8.0);
    QCOMPARE(symmetric.left(), 16.0);
    QCOMPARE(symmetric.right(), 16.0);
}

void TestUtilities::valueFunctions()
{
    const QStringList original{u"a"_s};
    const QStringList changed = Values::with(original, [](QStringList& list) { list.append(u"b"_s); });
    QCOMPARE(changed, QStringList({u"a"_s, u"b"_s}));
    // The closure changed a copy: the list passed in still has its single element.
    QCOMPARE(original, QStringList({u"a"_s}));

    int seen = 0;
    // apply hands the value to the closure and then returns that same value, so both sides are
    // checked.
    QCOMPARE(Values::apply(7, [&](int value) { seen = value; }), 7);
    QCOMPARE(seen, 7);

    int calls = 0;
    // Both optionals hold a value, so this closure runs. The next two calls each leave one side
    // empty, first the left and then the right, and must not add to calls.
    Values::ifLet(std::optional<int>(2), std::optional<QString>(u"x"_s), [&](int, const QString&) { ++calls; });
    Values::ifLet(std::optional<int>(), std::optional<int>(1), [&](int, int) { ++calls; });
    Values::ifLet(std::optional<int>(1), std::optional<int>(), [&](int, int) { ++calls; });
    QCOMPARE(calls, 1);
}

void TestUtilities::loggerWritesErrorsOnlyWhenDebugIsOn()
{
    const QtMessageHandler previous = qInstallMessageHandler(collect);
    QCOMPARE(QByteArrayView(Logger::main().categoryName()), QByteArrayView("toolcrate.main"));
    // No rule has enabled the category's debug output yet, so this message must not reach collect.
    Logger::log(u"hidden by default"_s);
    QVERIFY(logged.isEmpty());

    QLoggingCategory::setFilterRules(u"toolcrate.main.debug=true"_s);
    // The %s shows that the text is passed on as it is and not read as a format string, which
    // would look for an argument that was never given.
    Logger::log(u"disk full: 100%s"_s);
    // The rules and the handler belong to the whole process, so both are put back before the final
    // check, whose failure would leave the function at once.
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous);
    QCOMPARE(logged, QStringList({u"disk full: 100%s"_s}));
}

QTEST_GUILESS_MAIN(TestUtilities)
#include "TestUtilities.moc"
