// SPDX-License-Identifier: GPL-3.0-or-later
#include "Toolcrate/foundation/RawCodable.h"

#include <QTest>

#include <map>
#include <string>

using namespace Qt::Literals::StringLiterals;
using Toolcrate::RawCodable;

// Checks the conversion of values, lists and sets to JSON text and back. Each direction has its
// own way to fail: writing something that JSON cannot hold gives a fallback text, while reading
// text that does not fit the type gives an empty optional. The wrapper type and the free functions
// for lists and sets are tested side by side, and the last test sends every bad text through all
// three readers.
class TestRawCodable : public QObject
{
    Q_OBJECT

private slots:
    void valuesRoundTripThroughTheirRawText();
    void valuesWithoutJsonFormGiveTheirFallback();
    void setsDropRepeatsListsKeepThem();
    void textThatDoesNotDecodeGivesNothing_data();
    void textThatDoesNotDecodeGivesNothing();
};

void TestRawCodable::valuesRoundTripThroughTheirRawText()
{
    using Counts = std::map<std::string, int>;
    const RawCodable<Counts> value{Counts{{"a", 1}, {"b", 2}}};
    // The text is compact, and its keys come in order because std::map is sorted.
    QCOMPARE(value.rawValue(), uR"({"a":1,"b":2})"_s);
    QCOMPARE(RawCodable<Counts>::fromRawValue(value.rawValue())->wrappedValue, value.wrappedValue);
    const std::vector<std::string> types{"public.html", "com.example.secret"};
    QCOMPARE(Toolcrate::rawValue(types), uR"(["public.html","com.example.secret"])"_s);
    QCOMPARE(Toolcrate::arrayFromRawValue<std::string>(Toolcrate::rawValue(types)), types);
    QCOMPARE(Toolcrate::rawValue(std::vector<int>{}), u"[]"_s);
}

void TestRawCodable::valuesWithoutJsonFormGiveTheirFallback()
{
    // The byte 0xff never occurs in valid UTF-8, so no JSON string can be made from it.
    const std::string notUtf8 = "\xff";
    QCOMPARE(RawCodable<std::string>{notUtf8}.rawValue(), QString());
    // One bad element costs the whole list: "fine" is not kept, and the result is an empty list.
    QCOMPARE(Toolcrate::rawValue(std::vector<std::string>{"fine", notUtf8}), u"[]"_s);
    QCOMPARE(Toolcrate::rawValue(std::unordered_set<std::string>{notUtf8}), u"[]"_s);
}

void TestRawCodable::setsDropRepeatsListsKeepThem()
{
    QCOMPARE(Toolcrate::setFromRawValue<int>(u"[1, 2, 1]"_s)->size(), std::size_t(2));
    QCOMPARE(Toolcrate::arrayFromRawValue<int>(u"[1, 2, 1]"_s)->size(), std::size_t(3));
    const std::unordered_set<int> set{4, 5};
    // Compared as sets, since the order of elements in the text is not fixed.
    QCOMPARE(Toolcrate::setFromRawValue<int>(Toolcrate::rawValue(set)), set);
}

void TestRawCodable::textThatDoesNotDecodeGivesNothing_data()
{
    QTest::addColumn<QString>("raw");
    QTest::newRow("not JSON") << u"[1, 2"_s;
    QTest::newRow("wrong element type") << uR"([1, "two"])"_s;
    QTest::newRow("object for a list") << uR"({"a": 1})"_s;
    // Empty text is not JSON, so it must give nothing, unlike "[]", which is a valid empty list.
    QTest::newRow("empty text") << QString();
}

void TestRawCodable::textThatDoesNotDecodeGivesNothing()
{
    QFETCH(QString, raw);
    QVERIFY(!Toolcrate::arrayFromRawValue<int>(raw));
    QVERIFY(!Toolcrate::setFromRawValue<int>(raw));
    QVERIFY(!RawCodable<std::vector<int>>::fromRawValue(raw));
}

QTEST_GUILESS_MAIN(TestRawCodable)
#include "TestRawCodable.moc"
