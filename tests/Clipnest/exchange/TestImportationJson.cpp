// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/exchange/ImportationJson.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest;

namespace
{

// The identifier is in lower case here and in upper case as the clip's collectionId below, so
// comparing the two after decoding shows that case does not matter. The failure rows edit these
// texts by exact match: change a value here and a replacement may find nothing, leaving a valid
// document where a broken one is expected.
const QByteArray folderJson =
    R"({"id":"6f1c2a4e-0b7d-4e8a-9c3f-2d5e6f7a8b9c","name":"Work","icon":"folder","color":"Teal","createdAt":1.5})";
// The adjacent raw literals join into one object. It leaves out the three optional fields (name,
// contentLinkTitle, contentLinkUrl), so tests can add them.
const QByteArray itemJson =
    R"({"id":"0A1B2C3D-4E5F-4061-8273-9A8B7C6D5E4F","string":"hello","createdAt":700000000.25,)"
    R"("appBundleId":"org.example.Editor","appName":"Editor",)"
    R"("appBundleUrl":"file:///usr/share/applications/org.example.Editor.desktop","itemType":"Link",)"
    R"("pbType":"public.utf8-plain-text","collectionId":"6F1C2A4E-0B7D-4E8A-9C3F-2D5E6F7A8B9C"})";
const QByteArray appJson = R"({"name":"Editor","bundleId":"org.example.Editor","bundleUrl":"file:///usr/bin/editor"})";

// Each argument is the inside of a list: {} gives an empty list, and a caller that wants two
// elements puts the comma between them itself. Nothing is checked, which lets broken elements
// through on purpose.
QByteArray file(const QByteArray& apps, const QByteArray& folders, const QByteArray& items)
{
    return "{\"apps\":[" + apps + "],\"folders\":[" + folders + "],\"items\":[" + items + "]}";
}

// Takes its text by value because QByteArray::replace edits in place; the shared fixtures stay as
// they are. Each occurrence of `from` is replaced, and a text without it comes back unchanged and
// without notice.
QByteArray replaced(QByteArray text, const QByteArray& from, const QByteArray& to)
{
    return text.replace(from, to);
}

} // namespace

// Checks decoding and encoding of the exchange document from three sides: what a good file yields,
// that a single defect anywhere rejects the whole file, and that encoded data decodes to equal
// data. The first two build their input by editing the JSON fixtures above, the last starts from
// structures in memory. The tests share no state, so they can run in any order.
class TestImportationJson : public QObject
{
    Q_OBJECT

private slots:
    void readsWhatTheFileCarries();
    void failsAsAWhole_data();
    void failsAsAWhole();
    void writesWhatItReads();
};

void TestImportationJson::readsWhatTheFileCarries()
{
    // Empty lists make a valid document; the failure rows show that a missing list does not.
    const auto empty = ImportationJson::decode(R"({"apps":[],"folders":[],"items":[]})");
    QVERIFY(empty);
    QVERIFY(empty->apps.empty() && empty->folders.empty() && empty->items.empty());

    // Extra keys are skipped at every level, however deep; a lower-case identifier reads; null optionals are absent.
    const QByteArray withExtras = R"({"version":{"major":[1,{"x":2}]},"apps":[)" +
                                  replaced(appJson, "{", R"({"extra":[[null]],)") + R"(],"folders":[)" + folderJson +
                                  R"(],"items":[)" +
                                  replaced(itemJson, "\"string\"", R"("name":null,"more":{"a":[1,2]},"string")") + "]}";
    const auto read = ImportationJson::decode(withExtras);
    // error() may only be asked of a result that holds no value, hence the conditional around the
    // message.
    QVERIFY2(read, qPrintable(read ? QString() : read.error().message));
    QCOMPARE(read->apps.size(), 1u);
    QCOMPARE(read->apps[0].bundleUrl, QUrl(u"file:///usr/bin/editor"_s));
    QCOMPARE(read->folders.size(), 1u);
    const Importation::Folder& folder = read->folders[0];
    QCOMPARE(folder.id, QUuid(u"6f1c2a4e-0b7d-4e8a-9c3f-2d5e6f7a8b9c"_s));
    // Seconds since 2001-01-01 UTC, not since 1970.
    QCOMPARE(folder.createdAt, QDateTime(QDate(2001, 1, 1), QTime(0, 0, 1, 500), Qt::UTC));
    const Importation::Item& item = read->items.at(0);
    QCOMPARE(item.itemType, ItemType::link);
    // The clip spells this identifier in upper case and the folder in lower case; both must parse
    // to the same QUuid.
    QCOMPARE(item.collectionId, folder.id);
    // The first number is 2001-01-01 UTC in milliseconds since 1970, the second the fixture's
    // 700000000.25 seconds in milliseconds. The quarter second must survive, giving
    // 1'678'307'200'250.
    QCOMPARE(item.createdAt.toMSecsSinceEpoch(), 978'307'200'000 + 700'000'000'250);
    // The name was given as null and the two link fields were left out; both ways read as no
    // value.
    QVERIFY(!item.name && !item.contentLinkTitle && !item.contentLinkUrl);

    // Escapes read the same in a clip's own text and in the texts clips share.
    const QByteArray escaped =
        replaced(replaced(itemJson, "\"hello\"", R"("\ud83c\udf89 \"q\"\u00e9")"), "\"Editor\"", R"("Edit\u00f6r\t")");
    // The quoted pattern "Editor" matches the application name alone, since in the bundle
    // identifier no quote stands before the word. The surrogate pair in the clip's text must join
    // into one character.
    const auto unescaped = ImportationJson::decode(file({}, {}, escaped));
    QVERIFY2(unescaped, qPrintable(unescaped ? QString() : unescaped.error().message));
    QCOMPARE(unescaped->items.at(0).string, u"🎉 \"q\"é"_s);
    QCOMPARE(unescaped->items.at(0).appName, u"Editör\t"_s);
}

// Each row damages an otherwise valid document, so a row that decodes points at the one check that
// is missing. The rows give no expected message, because the test asks only for the error kind and
// some text.
void TestImportationJson::failsAsAWhole_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("not JSON") << QByteArray("apps: []");
    QTest::newRow("trailing garbage") << file({}, {}, {}) + "x";
    QTest::newRow("top level is a list") << QByteArray("[]");
    QTest::newRow("no items") << QByteArray(R"({"apps":[],"folders":[]})");
    QTest::newRow("no apps") << QByteArray(R"({"folders":[],"items":[]})");
    QTest::newRow("items is an object") << QByteArray(R"({"apps":[],"folders":[],"items":{}})");
    QTest::newRow("a clip is a string") << file({}, {}, "\"clip\"");
    // Renaming the key keeps the JSON well formed and turns the field into an extra key, which is
    // skipped. What remains to be noticed is the missing required field.
    QTest::newRow("clip without collectionId") << file({}, {}, replaced(itemJson, "\"collectionId\"", "\"other\""));
    QTest::newRow("kind in lower case") << file({}, {}, replaced(itemJson, "\"Link\"", "\"link\""));
    QTest::newRow("unknown kind") << file({}, {}, replaced(itemJson, "\"Link\"", "\"Picture\""));
    QTest::newRow("date as text") << file({}, {}, replaced(itemJson, "700000000.25", "\"2023-03-07\""));
    // 1e300 is a valid JSON number and fits a double, so it has to be refused when it is turned
    // into a date, not by the parser.
    QTest::newRow("date out of range") << file({}, {}, replaced(itemJson, "700000000.25", "1e300"));
    // QUuid itself parses the form with braces, so the decoder has to be stricter than QUuid to
    // refuse this.
    QTest::newRow("identifier with braces") << file(
        {}, {}, replaced(itemJson, "0A1B2C3D-4E5F-4061-8273-9A8B7C6D5E4F", "{0A1B2C3D-4E5F-4061-8273-9A8B7C6D5E4F}"));
    QTest::newRow("identifier not hexadecimal") << file({}, replaced(folderJson, "6f1c2a4e", "6f1c2a4g"), {});
    QTest::newRow("URL that does not parse")
        << file({replaced(appJson, "file:///usr/bin/editor", "http://exa mple.org")}, {}, {});
    QTest::newRow("name is a number") << file({replaced(appJson, "\"Editor\"", "7")}, {}, {});
    QTest::newRow("required name is null") << file({}, {replaced(folderJson, "\"Work\"", "null")}, {});
    // An optional field may be absent or null, but a value of another type is still an error.
    QTest::newRow("optional name is a list")
        << file({}, {}, replaced(itemJson, "\"string\"", "\"name\":[],\"string\""));
    // The byte 0xff occurs nowhere in well-formed UTF-8. The pattern ends with the quote only, so
    // both the name and the bundle identifier are damaged.
    QTest::newRow("ill-formed UTF-8") << file({replaced(appJson, "Editor\"", "Edit\xff\"")}, {}, {});
    QTest::newRow("unpaired surrogate escape") << file({}, {}, replaced(itemJson, "hello", "\\ud83c"));
    QTest::newRow("cut short in a clip") << file({}, {folderJson}, itemJson).left(120);
    // The first clip is complete and the second lacks its pbType. The result must be an error, not
    // the one clip that was read before it.
    QTest::newRow("good clip, then a broken one")
        << file({}, {folderJson}, itemJson + "," + replaced(itemJson, "\"pbType\"", "\"pb\""));
}

// Syntax errors, missing fields and bad values all have to end in the same error kind, so callers
// can't tell them apart by kind, only by the message.
void TestImportationJson::failsAsAWhole()
{
    QFETCH(QByteArray, json);
    const auto read = ImportationJson::decode(json);
    QVERIFY(!read);
    QCOMPARE(read.error().kind, ExchangeError::Kind::undecodable);
    QVERIFY(!read.error().message.isEmpty());
}

// Round trip through encode and decode. The values are picked to need care on the way: quotes, a
// backslash, a line break, a control character, characters outside ASCII, a percent-encoded URL
// and dates with odd milliseconds.
void TestImportationJson::writesWhatItReads()
{
    Importation importation;
    importation.apps.push_back({u"Ed \"the\" itor"_s, u"org.example.Editor"_s, QUrl(u"file:///opt/My%20Apps/ed"_s)});
    importation.folders.push_back({QUuid::createUuid(), u"Wörk\n/\\"_s, u"tray"_s, u"Blue"_s,
                                   QDateTime::fromMSecsSinceEpoch(1'700'000'000'123, Qt::UTC)});
    // The date lies before both 1970 and 2001. Counted from 2001 it is -5978307200.001 seconds, so
    // the written number needs its sign and three decimals to come back to the same millisecond.
    Importation::Item named{QUuid::createUuid(),
                            u"tab\there \u0001 🎉"_s,
                            QDateTime::fromMSecsSinceEpoch(-5'000'000'000'001, Qt::UTC),
                            u"org.example.Editor"_s,
                            u"Editor"_s,
                            QUrl(),
                            ItemType::richText,
                            u"public.rtf,public.html"_s,
                            importation.folders[0].id,
                            u""_s,
                            u"Title"_s,
                            QUrl(u"https://example.org/a?b=c#d"_s)};
    // Shares most values with the clip above but has none of the optionals, so the single
    // occurrences counted further down must stem from the first clip.
    Importation::Item plain{QUuid::createUuid(), named.string,       named.createdAt, named.appBundleId,
                            named.appName,       named.appBundleUrl, ItemType::text,  QString(),
                            named.collectionId,  std::nullopt,       std::nullopt,    std::nullopt};
    importation.items = {named, plain};

    const QByteArray json = ImportationJson::encode(importation);
    // The folder name holds a line break, so this checks that it is escaped as well as that the
    // output is on one line.
    QVERIFY(!json.contains('\n'));
    // toString gives lower-case digits; the file must carry identifiers in upper case and without
    // braces.
    QVERIFY(json.contains(importation.folders[0].id.toString(QUuid::WithoutBraces).toUpper().toLatin1()));
    // An absent optional is left out, not written as null; the empty text is kept.
    QCOMPARE(json.count("\"contentLinkUrl\""), 1);
    QCOMPARE(json.count("\"name\":\"\""), 1);
    const auto read = ImportationJson::decode(json);
    QVERIFY2(read, qPrintable(read ? QString() : read.error().message));
    QCOMPARE(read->apps, importation.apps);
    QCOMPARE(read->folders, importation.folders);
    QCOMPARE(read->items, importation.items);
}

// Runs the tests under a QCoreApplication, so no display is needed. The moc file has to be
// included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestImportationJson)
#include "TestImportationJson.moc"
