// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/model/Transform.h"

#include <QTest>

#include <nlohmann/json.hpp>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest;
using Json = nlohmann::ordered_json;

namespace
{

// Same UUID as in validObject(), but in lower case there and here: the object spells it in
// capitals, so comparing a decoded id with this constant also shows that letter case in the text
// does not matter.
const QUuid sampleId = QUuid::fromString(u"6f1c2b1e-8d3a-4c55-9a7e-0b1d2c3e4f50"_s);

// Baseline record with all seven keys present and of the right type. The decoding tests patch it
// or embed it in lists, so if it stopped decoding, rows that expect success would fail for reasons
// unrelated to their names.
Json validObject()
{
    return Json::parse(R"({"id":"6F1C2B1E-8D3A-4C55-9A7E-0B1D2C3E4F50","name":"Shout","applyNewClip":true,
                           "applyWhenCopyPaste":false,"activated":true,"script":"","builtIn":"uppercase"})");
}

} // namespace

// Pins down the JSON form of Transform from both sides: exact encoded text, single-object
// decoding, and list decoding in a strict and a lenient mode. The two data-driven tests get their
// rows from the slot of the same name ending in _data, which Qt Test runs first; the column names
// there must match the QFETCH names.
class TestTransform : public QObject
{
    Q_OBJECT

private slots:
    void encodesKeysInFieldOrder();
    void roundTripsThroughTheStoredList();
    void decodesOneObject_data();
    void decodesOneObject();
    void builtInNamesRoundTrip();
    void listDecodesWholeOrElementByElement_data();
    void listDecodesWholeOrElementByElement();
    void equalityAndHashCoverEveryField();
};

void TestTransform::encodesKeysInFieldOrder()
{
    // Aggregate initialisation goes by position, so reordering the members of Transform changes
    // what these values mean. The flags alternate false, true, false, so swapping two neighbouring
    // ones would show up in the expected text.
    const Transform script{sampleId, u"Tabs"_s, false, true, false, u"function transform(c) {}"_s, std::nullopt};
    // Compares the whole dump, so key order, the upper-case id without braces and compact spacing
    // all count. An empty builtIn leaves its key out altogether instead of writing null, giving
    // six keys.
    QCOMPARE(QString::fromStdString(script.toJson().dump()),
             uR"({"id":"6F1C2B1E-8D3A-4C55-9A7E-0B1D2C3E4F50","name":"Tabs","applyNewClip":false,)"
             uR"("applyWhenCopyPaste":true,"activated":false,"script":"function transform(c) {}"})"_s);

    Transform builtIn = script;
    builtIn.builtIn = BuiltInTransform::removeTrackingsInUrl;
    const Json json = builtIn.toJson();
    // The ordered JSON type keeps insertion order, so back() is the key written last. With builtIn
    // set, it follows the six others and makes seven.
    QVERIFY(json.back() == Json("removeTrackingsInUrl"));
    QCOMPARE(json.size(), size_t(7));
}

void TestTransform::roundTripsThroughTheStoredList()
{
    std::vector<Transform> list;
    for (BuiltInTransform builtIn : allBuiltInTransforms())
        list.push_back({QUuid::createUuid(), builtInTransformName(builtIn), true, false, true, {}, builtIn});
    // Text outside ASCII and control characters must survive the file unchanged.
    list.push_back({QUuid::createUuid(), u"Puces •"_s, false, false, false, u"'\t\n\"\\ 😀"_s, std::nullopt});

    // The strict decoder returns a value only if every record decodes, so one built-in whose name
    // failed to map back would fail the QVERIFY below before the dereference.
    const std::optional<std::vector<Transform>> decoded = Transform::decodeList(Transform::encodeList(list));
    QVERIFY(decoded);
    QVERIFY(*decoded == list);
    // An empty list is a complete result with no records, which callers can tell from a failed
    // read only through isComplete.
    QCOMPARE(Transform::decodeListLeniently(Transform::encodeList({})).transforms.size(), size_t(0));
    QVERIFY(Transform::decodeListLeniently(Transform::encodeList({})).isComplete);
}

void TestTransform::decodesOneObject_data()
{
    QTest::addColumn<QByteArray>("patch");
    QTest::addColumn<bool>("decodes");
    // Each patch is merged into a valid object; a null value removes that key.
    QTest::newRow("valid as it stands") << QByteArray("{}") << true;
    QTest::newRow("lower-case id") << QByteArray(R"({"id":"6f1c2b1e-8d3a-4c55-9a7e-0b1d2c3e4f50"})") << true;
    QTest::newRow("null builtIn means a script") << QByteArray(R"({"builtIn":null})") << true;
    QTest::newRow("keys beyond the seven are ignored") << QByteArray(R"({"colour":"red"})") << true;
    QTest::newRow("missing id") << QByteArray(R"({"id":null})") << false;
    QTest::newRow("missing name") << QByteArray(R"({"name":null})") << false;
    QTest::newRow("missing applyNewClip") << QByteArray(R"({"applyNewClip":null})") << false;
    QTest::newRow("missing applyWhenCopyPaste") << QByteArray(R"({"applyWhenCopyPaste":null})") << false;
    QTest::newRow("missing activated") << QByteArray(R"({"activated":null})") << false;
    QTest::newRow("missing script") << QByteArray(R"({"script":null})") << false;
    QTest::newRow("id is no UUID") << QByteArray(R"({"id":"not-a-uuid"})") << false;
    QTest::newRow("id in braces") << QByteArray(R"({"id":"{6f1c2b1e-8d3a-4c55-9a7e-0b1d2c3e4f50}"})") << false;
    QTest::newRow("id is a number") << QByteArray(R"({"id":42})") << false;
    QTest::newRow("boolean as number") << QByteArray(R"({"activated":1})") << false;
    QTest::newRow("boolean as text") << QByteArray(R"({"applyNewClip":"true"})") << false;
    QTest::newRow("name as number") << QByteArray(R"({"name":7})") << false;
    QTest::newRow("unknown builtIn") << QByteArray(R"({"builtIn":"reverse"})") << false;
    QTest::newRow("builtIn in another case") << QByteArray(R"({"builtIn":"Uppercase"})") << false;
    QTest::newRow("builtIn as number") << QByteArray(R"({"builtIn":0})") << false;
}

void TestTransform::decodesOneObject()
{
    QFETCH(QByteArray, patch);
    QFETCH(bool, decodes);
    Json object = validObject();
    const Json changes = Json::parse(patch.constData());
    for (const auto& [key, value] : changes.items()) {
        // Null stands for "remove the key" except for builtIn, where a literal null is itself the
        // input under test. So {"name":null} erases name, while {"builtIn":null} overwrites
        // "uppercase" with null and must still decode.
        if (value.is_null() && key != "builtIn")
            object.erase(key);
        else
            object[key] = value;
    }
    const std::optional<Transform> transform = Transform::fromJson(object);
    QCOMPARE(transform.has_value(), decodes);
    if (transform)
        QCOMPARE(transform->id, sampleId);
}

void TestTransform::builtInNamesRoundTrip()
{
    // Must be raised along with the enum when a built-in is added; the loop below only covers what
    // allBuiltInTransforms() returns and would not notice a missing entry.
    QCOMPARE(allBuiltInTransforms().size(), size_t(9));
    const Transform transform = *Transform::fromJson(validObject());
    QCOMPARE(transform.builtIn, std::optional(BuiltInTransform::uppercase));
    QCOMPARE(transform.name, u"Shout"_s);
    QVERIFY(transform.applyNewClip && !transform.applyWhenCopyPaste && transform.activated);
    for (BuiltInTransform builtIn : allBuiltInTransforms())
        QCOMPARE(builtInTransformFromName(builtInTransformName(builtIn)), std::optional(builtIn));
    // A round trip alone would still pass if a name were changed consistently in both directions.
    // The literal fixes the spelling that stored lists contain.
    QCOMPARE(builtInTransformName(BuiltInTransform::trimTrailingWhitespaces), u"trimTrailingWhitespaces"_s);
}

void TestTransform::listDecodesWholeOrElementByElement_data()
{
    // dump() gives the record as compact text, ready to be joined with brackets and commas into
    // list input.
    const QByteArray good = QByteArray::fromStdString(validObject().dump());
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("kept");
    QTest::addColumn<bool>("complete");
    QTest::newRow("empty array") << QByteArray("[]") << 0 << true;
    QTest::newRow("two good records") << "[" + good + "," + good + "]" << 2 << true;
    // The lenient decoder skips the bad middle record and carries on, keeping 2 of 3 and reporting
    // the result as incomplete.
    QTest::newRow("one bad record between good ones") << "[" + good + R"(,{"id":"x"},)" + good + "]" << 2 << false;
    QTest::newRow("unknown builtIn alone") << QByteArray(R"([{"builtIn":"reverse"}])") << 0 << false;
    // A bare object is not treated as a list of one, even though the record itself is valid.
    QTest::newRow("no array") << good << 0 << false;
    QTest::newRow("invalid JSON") << QByteArray("[{\"id\":") << 0 << false;
    QTest::newRow("empty file") << QByteArray() << 0 << false;
    QTest::newRow("invalid UTF-8") << QByteArray("[\"\xff\"]") << 0 << false;
}

void TestTransform::listDecodesWholeOrElementByElement()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, kept);
    QFETCH(bool, complete);
    const TransformListDecoding lenient = Transform::decodeListLeniently(bytes);
    QCOMPARE(int(lenient.transforms.size()), kept);
    QCOMPARE(lenient.isComplete, complete);
    const std::optional<std::vector<Transform>> whole = Transform::decodeList(bytes);
    // Ties the two decoders together: strict decoding succeeds exactly when lenient decoding
    // reports completeness, so one column serves both.
    QCOMPARE(whole.has_value(), complete);
    if (whole)
        QCOMPARE(int(whole->size()), kept);
}

void TestTransform::equalityAndHashCoverEveryField()
{
    const Transform base{sampleId, u"a"_s, false, false, false, u"s"_s, std::nullopt};
    // One copy per field, each changed in a single place below. A new field in Transform needs
    // another variant here, or leaving it out of equality or the hash would go unnoticed.
    std::vector<Transform> variants(7, base);
    variants[0].id = QUuid::createUuid();
    variants[1].name = u"b"_s;
    variants[2].applyNewClip = true;
    variants[3].applyWhenCopyPaste = true;
    variants[4].activated = true;
    variants[5].script = u"t"_s;
    variants[6].builtIn = BuiltInTransform::uppercase;
    for (const Transform& variant : variants) {
        QVERIFY(!(variant == base));
        // Stricter than a hash has to be, since unequal values may collide. It is what reveals a
        // field missing from qHash, as that variant would then hash the same as base.
        QVERIFY(qHash(variant) != qHash(base));
    }
    Transform same = base;
    QVERIFY(same == base);
    QCOMPARE(qHash(same), qHash(base));
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in a source file, not a header.
QTEST_GUILESS_MAIN(TestTransform)
#include "TestTransform.moc"
