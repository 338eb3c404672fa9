// SPDX-License-Identifier: GPL-3.0-or-later
#include "Toolcrate/foundation/Coding.h"
#include "Toolcrate/foundation/Collection.h"
#include "Toolcrate/foundation/NonEquatable.h"
#include "Toolcrate/foundation/Optional.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;
namespace Optional = Toolcrate::Optional;
namespace Collection = Toolcrate::Collection;
namespace Coding = Toolcrate::Coding;
using Kind = Coding::CodingError::Kind;

namespace
{

// Pairs a field that counts for equality with one that does not. The defaulted comparison covers
// both fields, so leaving out the text is up to the NonEquatable wrapper.
struct Record
{
    int id = 0;
    Toolcrate::NonEquatable<QString> text;
    bool operator==(const Record&) const = default;
};

// The text is passed in as well, so equal records hash alike only if the wrapper adds the same
// amount for every text.
size_t qHash(const Record& record, size_t seed = 0)
{
    return qHashMulti(seed, record.id, record.text);
}

} // namespace

// Checks small helpers for absent values, list access within bounds, single JSON fields and fields
// left out of comparison. They share one idea: a missing value, a bad index or a wrong type comes
// back as a result that the caller can test. Failures that carry an error are checked for its
// content too, not only for having failed.
class TestOptional : public QObject
{
    Q_OBJECT

private slots:
    void unwrapOrThrowFailsOnlyWhenAbsent();
    void textHelpers();
    void checkedElementNeverLeavesTheBounds();
    void decodeValueNamesWhatWentWrong();
    void encodeValueWritesIntoObjects();
    void nonEquatableFieldsLeaveEqualityAndHash();
};

void TestOptional::unwrapOrThrowFailsOnlyWhenAbsent()
{
    // 0 is a present value and must not be mistaken for an absent one.
    QCOMPARE(*Optional::unwrapOrThrow(std::optional<int>(0)), 0);
    const auto failed = Optional::unwrapOrThrow(std::optional<QString>());
    QVERIFY(!failed);
    // No error was supplied, so the failure carries a blank one, with an empty domain and code 0.
    QCOMPARE(failed.error().domain, QString());
    QCOMPARE(failed.error().code, 0);
}

void TestOptional::textHelpers()
{
    QVERIFY(!Optional::hasText(std::nullopt));
    QVERIFY(!Optional::hasText(QString()));
    // A single space is text: only absent or empty strings count as having none.
    QVERIFY(Optional::hasText(u" "_s));
    QCOMPARE(Optional::nonEmptyOr(QString(), u"fallback"_s), u"fallback"_s);
    QCOMPARE(Optional::nonEmptyOr(std::nullopt, u"fallback"_s), u"fallback"_s);
    QCOMPARE(Optional::nonEmptyOr(u"text"_s, u"fallback"_s), u"text"_s);
}

void TestOptional::checkedElementNeverLeavesTheBounds()
{
    QList<int> list{1, 2, 3};
    QCOMPARE(Collection::checkedElement(list, 2), std::optional<int>(3));
    QCOMPARE(Collection::checkedElement(list, 3), std::nullopt);
    QCOMPARE(Collection::checkedElement(list, -1), std::nullopt);
    // Writing an absent value leaves element 1 as it is and does not remove it.
    Collection::setCheckedElement(list, 1, std::nullopt);
    // Index 3 is one past the end of the list. The write is ignored and does not append.
    Collection::setCheckedElement(list, 3, 9);
    Collection::setCheckedElement(list, -1, 9);
    QCOMPARE(list, QList<int>({1, 2, 3}));
    Collection::setCheckedElement(list, 0, 7);
    QCOMPARE(list, QList<int>({7, 2, 3}));
}

void TestOptional::decodeValueNamesWhatWentWrong()
{
    const auto json = nlohmann::json::parse(R"({"name": "Clip", "count": 3})");
    QCOMPARE(*Coding::decodeValue<std::string>(json, "name"), std::string("Clip"));
    QCOMPARE(*Coding::decodeValue<int>(json, "count"), 3);

    const auto missing = Coding::decodeValue<int>(json, "absent");
    QVERIFY(!missing);
    QCOMPARE(missing.error().kind, Kind::keyNotFound);
    QCOMPARE(missing.error().key, std::string("absent"));
    // The key exists but holds text, so the error differs from that of a missing key.
    QCOMPARE(Coding::decodeValue<int>(json, "name").error().kind, Kind::typeMismatch);
    // An array has no keys at all, and that is reported in place of a missing key.
    QCOMPARE(Coding::decodeValue<int>(nlohmann::json::array({1}), "count").error().kind, Kind::notAnObject);
}

void TestOptional::encodeValueWritesIntoObjects()
{
    // Starts as JSON null, which the first write has to turn into an object.
    nlohmann::json json;
    QVERIFY(Coding::encodeValue(json, 5, "count"));
    QVERIFY(Coding::encodeValue(json, std::string("x"), "name"));
    QCOMPARE(json.dump(), std::string(R"({"count":5,"name":"x"})"));
    nlohmann::json list = nlohmann::json::array();
    QCOMPARE(Coding::encodeValue(list, 5, "count").error().kind, Kind::notAnObject);
    // The refused write must leave the array untouched.
    QVERIFY(list.empty());
}

void TestOptional::nonEquatableFieldsLeaveEqualityAndHash()
{
    const Record a{1, {u"one"_s}};
    const Record b{1, {u"two"_s}};
    // The ids match, so the differing texts must not make the records unequal.
    QCOMPARE(a, b);
    QCOMPARE(qHash(a), qHash(b));
    QVERIFY(a != (Record{2, {u"one"_s}}));
    // Being left out of comparison does not hide the text; it can still be read.
    QCOMPARE(b.text.wrappedValue, u"two"_s);
}

QTEST_GUILESS_MAIN(TestOptional)
#include "TestOptional.moc"
