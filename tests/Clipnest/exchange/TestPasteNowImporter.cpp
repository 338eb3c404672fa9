// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/exchange/PasteNowImporter.h"
#include "Clipnest/model/Folder.h"
#include "support/TestDataFolder.h"

#include <QFile>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest;

namespace
{

// Feeds JSON exports, put together from text, to PasteNowImporter and checks the import or the
// kind of error that comes back. entry() writes one clip and file() wraps clips in a complete
// export with lists and applications, so a test spells out only what differs. Most tests hand the
// bytes straight to decode(), and the last goes through load() to cover reading from disk. The
// rule they pin down is that a clip which is well formed but unusable is dropped, while a
// malformed one fails the whole export. This fixed time replaces the clock, so that the dates of
// folders can be compared exactly.
const QDateTime now = QDateTime::fromMSecsSinceEpoch(1'750'000'000'000, Qt::UTC);

// Puts extra members behind the fixed ones. A member given again, such as baseUniformType or
// timestamp, then appears twice in the object, and the tests count on the later one to win. Empty
// members add no comma, which keeps the JSON valid.
QByteArray entry(const QByteArray& members)
{
    return R"({"timestamp":700000000.5,"appBundleID":"org.example.Editor","baseUniformType":"public.utf8-plain-text",)"
           R"("pasteItemDataStructArray":[{"type":"public.utf8-plain-text"},{"type":"public.html"}])" +
           (members.isEmpty() ? QByteArray() : "," + members) + "}";
}

// Takes the clips as JSON text already joined by commas, and no text gives an empty array. 'Work'
// is listed twice and the Editor identifier appears with two paths, so every test using the
// defaults also meets duplicates.
QByteArray file(const QByteArray& items,
                const QByteArray& lists = R"([{"name":"Work"},{"name":"Home"},{"name":"Work"}])")
{
    return R"({"version":3,"lists":)" + lists +
           R"(,"applications":[)"
           R"({"bundleID":"org.example.Editor","path":"/opt/Editor","name":"Editor"},)"
           R"({"bundleID":"org.example.Viewer","path":"/opt/Viewer","name":"Viewer"},)"
           R"({"bundleID":"org.example.Editor","path":"/opt/Editor 2","name":"Editor 2"}],"items":[)" +
           items + "]}";
}

} // namespace

// There is no shared state and no set-up: each test builds its own input with the helpers above.
class TestPasteNowImporter : public QObject
{
    Q_OBJECT

private slots:
    void exportBecomesTheExpectedImport();
    void brokenExportsFailAsAWhole_data();
    void brokenExportsFailAsAWhole();
    void unreadableFilesFail();
};

void TestPasteNowImporter::exportBecomesTheExpectedImport()
{
    // Ten clips, of which the first four are kept. The others are dropped for a null text, no
    // text, no list, a list name that differs only in case, an application that is not listed, and
    // a date out of range.
    const QByteArray json =
        file(entry(R"("text":"first","listName":"Work")") + "," +
             entry(R"("text":"","listName":"Home","baseUniformType":"public.url")") + "," +
             entry(R"("text":"https://example.org","listName":"Home","baseUniformType":"public.url")") + "," +
             entry(R"("text":"case","listName":"Home","baseUniformType":"Public.URL")") + "," +
             entry(R"("text":null,"listName":"Work")") + "," + entry(R"("listName":"Work")") + "," +
             entry(R"("text":"no list")") + "," + entry(R"("text":"unknown list","listName":"work")") + "," +
             entry(R"("text":"x","listName":"Work","appBundleID":"com.example.Unlisted")") + "," +
             entry(R"("text":"far","listName":"Work","timestamp":1e300)"));
    // The importer takes its clock as a function. With three lists the folders are dated now, one
    // second later and two seconds later.
    const auto loaded = PasteNowImporter([] { return now; }).decode(json);
    QVERIFY2(loaded, qPrintable(loaded ? QString() : loaded.error().message));

    // Every application, duplicates too; every list, one second apart.
    QCOMPARE(loaded->apps.size(), 3u);
    QCOMPARE(loaded->apps[2].bundleUrl, QUrl::fromLocalFile(u"/opt/Editor 2"_s));
    QCOMPARE(loaded->folders.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(loaded->folders[i].createdAt, now.addSecs(i));
        QVERIFY(Folder::iconSymbols().contains(loaded->folders[i].icon));
        QVERIFY(enumColorFromRawValue(loaded->folders[i].color));
    }
    // Two lists of the same name remain two folders with ids of their own.
    QVERIFY(loaded->folders[0].id != loaded->folders[2].id);

    QCOMPARE(loaded->items.size(), 4u);
    const Importation::Item& first = loaded->items[0];
    QCOMPARE(first.string, u"first"_s);
    QCOMPARE(first.collectionId, loaded->folders[0].id); // the first list of that name
    QCOMPARE(first.itemType, ItemType::text);
    // All representations of the clip, joined by commas in the order of the export.
    QCOMPARE(first.pbType, u"public.utf8-plain-text,public.html"_s);
    QCOMPARE(first.appName, u"Editor 2"_s); // the later application of one identifier
    QCOMPARE(first.appBundleUrl, QUrl::fromLocalFile(u"/opt/Editor 2"_s));
    // Timestamps count seconds from the start of 2001 in UTC, so half a second becomes the 500 at
    // the end.
    QCOMPARE(first.createdAt.toMSecsSinceEpoch(), 978'307'200'000 + 700'000'000'500);
    QVERIFY(!first.name && !first.contentLinkTitle && !first.contentLinkUrl);
    // An empty text is still a text and keeps its clip, unlike the null text further down the
    // export.
    QCOMPARE(loaded->items[1].string, QString());
    QCOMPARE(loaded->items[1].itemType, ItemType::link);
    QCOMPARE(loaded->items[2].itemType, ItemType::link);
    QCOMPARE(loaded->items[2].collectionId, loaded->folders[1].id);
    QCOMPARE(loaded->items[3].itemType, ItemType::text); // the type's case counts

    // An export without clips is valid and still brings its three lists.
    const auto noEntries = PasteNowImporter([] { return now; }).decode(file({}));
    QVERIFY(noEntries && noEntries->items.empty() && noEntries->folders.size() == 3);
}

void TestPasteNowImporter::brokenExportsFailAsAWhole_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("not JSON") << QByteArray("lists: none");
    QTest::newRow("a list at the top") << QByteArray("[]");
    // Lists and items are present and valid here, so the missing applications member alone makes
    // the export fail.
    QTest::newRow("no applications") << QByteArray(R"({"lists":[],"items":[]})");
    QTest::newRow("a list without a name") << file({}, R"([{"title":"x"}])");
    QTest::newRow("a list that is a string") << file({}, R"(["Work"])");
    // The replacement cuts out text exactly as entry() writes it. If the fixed members there
    // change, this has to change too, or the row would test an intact export.
    QTest::newRow("an entry without a timestamp")
        << file(QByteArray(entry(R"("text":"t","listName":"Work")")).replace("\"timestamp\":700000000.5,", ""));
    // This clip names no list and would be dropped if it were well formed. The wrong type still
    // counts.
    QTest::newRow("a timestamp as text") << file(
        QByteArray(entry(R"("text":"t")")).replace("700000000.5", "\"yesterday\""));
    QTest::newRow("a representation without its type")
        << file(QByteArray(entry({})).replace(R"({"type":"public.html"})", "{}"));
    // A number is an error, whereas a null or missing text only drops the clip.
    QTest::newRow("text of the wrong type") << file(entry(R"("text":5,"listName":"Work")"));
    // The second appBundleID overrides the valid one with a number. The unknown list does not save
    // the export, so clips have to be checked before they are sorted out.
    QTest::newRow("a broken entry that would be dropped anyway")
        << file(entry(R"("text":"t","listName":"nowhere","appBundleID":7)"));
}

void TestPasteNowImporter::brokenExportsFailAsAWhole()
{
    QFETCH(QByteArray, json);
    // No clock is passed because only the error is looked at.
    const auto loaded = PasteNowImporter().decode(json);
    QVERIFY(!loaded);
    QCOMPARE(loaded.error().kind, ExchangeError::Kind::undecodable);
}

void TestPasteNowImporter::unreadableFilesFail()
{
    TestDataFolder folder;
    QCOMPARE(PasteNowImporter().load(folder.root() + u"/missing.json"_s).error().kind, ExchangeError::Kind::unreadable);
    QFile huge(folder.root() + u"/huge.json"_s);
    QVERIFY(huge.open(QIODevice::WriteOnly));
    // One byte over the limit. The contents are zeros and no JSON either, so the kind of error
    // shows that the size is what decides.
    QVERIFY(huge.resize(PasteNowImporter::maximumFileSize + 1));
    huge.close();
    QCOMPARE(PasteNowImporter().load(huge.fileName()).error().kind, ExchangeError::Kind::tooLarge);
    QFile good(folder.root() + u"/export.json"_s);
    QVERIFY(good.open(QIODevice::WriteOnly));
    good.write(file(entry(R"("text":"t","listName":"Home")")));
    // Closing flushes the bytes, so load() finds the complete export.
    good.close();
    const auto loaded = PasteNowImporter().load(good.fileName());
    QVERIFY(loaded);
    QCOMPARE(loaded->items.size(), 1u);
}

QTEST_GUILESS_MAIN(TestPasteNowImporter)
#include "TestPasteNowImporter.moc"
