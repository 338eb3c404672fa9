// SPDX-License-Identifier: GPL-3.0-or-later
#include "Toolcrate/foundation/Decimal.h"
#include "Toolcrate/foundation/Numbers.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;
namespace Numbers = Toolcrate::Numbers;

// Checks the lookup of values in nested maps and lists by dotted path, the writing of numbers as
// text, conversions that must not overflow, and decimal arithmetic. Paths and texts run as tables;
// the path rows share one nested dictionary, built in the test that reads them. The locale is
// fixed once before the other tests run.
class TestNumbers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void walksDottedPaths_data();
    void walksDottedPaths();
    void givesTheWantedTypeOnly();
    void writesNumberTexts_data();
    void writesNumberTexts();
    void convertsWithoutFaulting();
    void computesExactDecimals();
};

void TestNumbers::initTestCase()
{
    // Qt Test calls this before the first test. The C locale uses a point for decimals and no
    // group separators, so the expected texts do not depend on the machine.
    QLocale::setDefault(QLocale::c());
}

void TestNumbers::walksDottedPaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QVariant>("expected"); // invalid: nothing
    // The path enters map "a", then list "b", and takes the element at index 1, which is "y".
    QTest::newRow("array index") << u"a.b.1"_s << QVariant(u"y"_s);
    QTest::newRow("doubled dots count once") << u"a..b.0"_s << QVariant(u"x"_s);
    // Nothing can be entered below the number 5, so the piece "c" changes nothing and 5 is the
    // result.
    QTest::newRow("a leaf stays, the last piece is passed over") << u"n.c"_s << QVariant(5);
    QTest::newRow("missing first key") << u"missing.b"_s << QVariant();
    // Once a key is missing, later pieces cannot bring a value back.
    QTest::newRow("nothing stays nothing on a number") << u"missing.0"_s << QVariant();
    QTest::newRow("index out of range") << u"a.b.7"_s << QVariant();
    QTest::newRow("negative index") << u"a.b.-1"_s << QVariant();
    QTest::newRow("numeric piece on a map is a key") << u"m.2"_s << QVariant(u"two"_s);
    // "word" is no index, so the list stays current and the next piece, 1, picks "y" from it.
    QTest::newRow("array passes over a word") << u"a.b.word.1"_s << QVariant(u"y"_s);
}

void TestNumbers::walksDottedPaths()
{
    QFETCH(QString, path);
    QFETCH(QVariant, expected);
    const QVariantMap dictionary{
        {u"a"_s, QVariantMap{{u"b"_s, QVariantList{u"x"_s, u"y"_s}}}},
        {u"n"_s, 5},
        {u"m"_s, QVariantMap{{u"2"_s, u"two"_s}}},
    };
    const std::optional<QVariant> value = Numbers::valueAtPath(dictionary, path);
    // An invalid variant in the row stands for no result at all, not for a result that holds an
    // invalid variant.
    if (!expected.isValid()) {
        QVERIFY(!value);
        return;
    }
    QVERIFY(value);
    QCOMPARE(*value, expected);
}

void TestNumbers::givesTheWantedTypeOnly()
{
    const QVariantMap dictionary{{u"n"_s, 5}, {u"s"_s, u"text"_s}};
    QCOMPARE(Numbers::valueAtPath<int>(dictionary, u"n"_s), std::optional<int>(5));
    // The stored 5 is not converted to "5"; a value of another type counts as absent.
    QCOMPARE(Numbers::valueAtPath<QString>(dictionary, u"n"_s), std::nullopt);
    QCOMPARE(Numbers::valueAtPath<QString>(dictionary, u"s"_s), std::optional<QString>(u"text"_s));
    // An empty path takes no step, so the whole dictionary comes back.
    QCOMPARE(Numbers::valueAtPath<QVariantMap>(dictionary, u""_s), std::optional<QVariantMap>(dictionary));
}

void TestNumbers::writesNumberTexts_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 3.0 << u"3"_s;
    QTest::newRow("two digits at most") << 2.345678 << u"2.35"_s;
    QTest::newRow("trailing zero dropped") << 0.5 << u"0.5"_s;
    // As a float, 0.1 is slightly above 0.1; rounding to two digits removes the difference.
    QTest::newRow("narrowed to a float first") << 0.1 << u"0.1"_s;
    QTest::newRow("negative") << -1.25 << u"-1.25"_s;
}

void TestNumbers::writesNumberTexts()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(Numbers::formattedText(value), text);
}

void TestNumbers::convertsWithoutFaulting()
{
    QCOMPARE(Numbers::formattedText(qint64(-42)), u"-42"_s);
    QCOMPARE(Numbers::formattedText(qint64(1234567)), u"1234567"_s);
    QCOMPARE(Numbers::intValue(2.9), 2);
    // The fraction is cut towards zero; rounding down would give -3.
    QCOMPARE(Numbers::intValue(-2.9), -2);
    // A plain C++ cast of NaN or of a number out of range is undefined, so these cases need a
    // fixed answer: 0 for NaN and the nearest limit for the rest.
    QCOMPARE(Numbers::intValue(std::nan("")), 0);
    QCOMPARE(Numbers::intValue(1e300), std::numeric_limits<qint64>::max());
    QCOMPARE(Numbers::intValue(-1e300), std::numeric_limits<qint64>::min());
    // 2 to the power 40 has only zeros in its low 32 bits, so plain narrowing would give 0 and not
    // the limit.
    QCOMPARE(Numbers::int32Value(qint64(1) << 40), std::numeric_limits<qint32>::max());
    QCOMPARE(Numbers::int32Value(-(qint64(1) << 40)), std::numeric_limits<qint32>::min());
    QCOMPARE(Numbers::int32Value(-5), -5);
}

void TestNumbers::computesExactDecimals()
{
    using Numbers::decimal;
    // The second argument is a power of ten, so this is 0.1 + 0.2 == 0.3, which does not hold for
    // binary doubles.
    QVERIFY(decimal(1, -1) + decimal(2, -1) == decimal(3, -1));
    QVERIFY(decimal(3, -1) - decimal(1, -1) == decimal(2, -1));
    // 1.5 times 2 equals 3 by value, even though the operands are written with different
    // exponents.
    QVERIFY(decimal(15, -1) * decimal(2) == decimal(3));
    QVERIFY(decimal(1) / decimal(4) == decimal(25, -2));
    // Dividing by zero gives an infinity, not a fault.
    const Numbers::Decimal infinite = decimal(1) / decimal(0);
    QVERIFY(std::isinf(std::decimal::decimal_to_double(infinite)));
}

QTEST_GUILESS_MAIN(TestNumbers)
#include "TestNumbers.moc"
