// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/model/Category.h"
#include "Clipnest/model/ClipboardApp.h"
#include "Clipnest/model/Folder.h"
#include "Clipnest/model/StoredApp.h"
#include "Clipnest/model/StoredClip.h"
#include "Clipnest/model/StoredCollection.h"
#include "Clipnest/model/Tint.h"
#include "Platform/store/StoreSql.h"

#include <QSet>
#include <QTest>
#include <QThread>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest;

namespace
{

// Gives a complete record that fromStored accepts; tests take fields away from it or vary them.
// The objectId is made up, since nothing here is read from a store.
StoredApp storedApp(const QString& name, const QString& bundleId, const QString& path)
{
    StoredApp app;
    app.objectId = {u"CDClipboardApp"_s, 3, {}};
    app.name = name;
    app.bundleId = bundleId;
    app.url = QUrl::fromLocalFile(path);
    return app;
}

// Gives a collection with every attribute Folder::fromStored asks for, so a test that removes one
// knows what caused the refusal.
StoredCollection storedCollection()
{
    StoredCollection collection;
    collection.objectId = {u"CDCollection"_s, 4, {}};
    collection.id = QUuid::createUuid();
    collection.name = u"Recipes"_s;
    collection.icon = u"star"_s;
    collection.color = u"Teal"_s;
    collection.createdAt = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
    return collection;
}

} // namespace

// Checks the step from stored records to the model's own types without opening a store. Functions
// ending in _data supply the rows for the test of the same name, which runs once for each row.
class TestRecords : public QObject
{
    Q_OBJECT

private slots:
    void appBundleUrls_data();
    void appBundleUrls();
    void appsNeedNameUrlAndBundleId();
    void appsOfOneNameShareIdentity();
    void collectionsNeedEveryAttribute_data();
    void collectionsNeedEveryAttribute();
    void collectionColours_data();
    void collectionColours();
    void categoriesCompareByPayload();
    void newClipIdsFollowTheirTime();
};

void TestRecords::appBundleUrls_data()
{
    // Column names and types must match the QFETCH lines of the test, which look them up by name
    // at run time.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("bundle");
    QTest::newRow("executable inside a bundle")
        << u"/Applications/Example.app/Contents/MacOS/Example"_s << u"/Applications/Example.app"_s;
    QTest::newRow("the bundle itself") << u"/Applications/Example.app"_s << u"/Applications/Example.app"_s;
    QTest::newRow("a desktop entry") << u"/usr/share/applications/org.example.Editor.desktop"_s
                                     << u"/usr/share/applications/org.example.Editor.desktop"_s;
}

void TestRecords::appBundleUrls()
{
    QFETCH(QString, path);
    QFETCH(QString, bundle);
    QCOMPARE(appBundleUrl(QUrl::fromLocalFile(path)).path(), bundle);
    // The same path goes through the whole conversion too, so fromStored must apply appBundleUrl
    // and not keep the executable's path.
    const auto app = ClipboardApp::fromStored(storedApp(u"Example"_s, u"com.example"_s, path));
    QVERIFY(app);
    QCOMPARE(app->bundleUrl.path(), bundle);
}

void TestRecords::appsNeedNameUrlAndBundleId()
{
    // Takes away one field in each round: 0 the name, 1 the address, 2 the bundle id. The record
    // is built anew each time, so the other two are present.
    for (int missing = 0; missing < 3; ++missing) {
        StoredApp stored = storedApp(u"Editor"_s, u"org.example.Editor"_s, u"/usr/bin/editor"_s);
        if (missing == 0)
            stored.name.reset();
        else if (missing == 1)
            stored.url.reset();
        else
            stored.bundleId.reset();
        const auto app = ClipboardApp::fromStored(stored);
        QVERIFY(!app);
        QCOMPARE(app.error(), RecordError::parsing());
    }
    QCOMPARE(ClipboardApp::ownApp().name, u"Clipnest"_s);
    // The program's own entry is not read from a store, so it has no objectId.
    QVERIFY(!ClipboardApp::ownApp().objectId);
}

void TestRecords::appsOfOneNameShareIdentity()
{
    const auto a = ClipboardApp::fromStored(storedApp(u"Editor"_s, u"org.example.Editor"_s, u"/usr/bin/a"_s));
    // Same name and path as the first, with another bundle id. id() must stay the same while
    // equality and hash tell the two apart.
    const auto b = ClipboardApp::fromStored(storedApp(u"Editor"_s, u"org.other.Editor"_s, u"/usr/bin/a"_s));
    QVERIFY(a && b);
    QCOMPARE(a->id(), b->id());
    QVERIFY(*a != *b);
    QVERIFY(qHash(*a) != qHash(*b));
}

void TestRecords::collectionsNeedEveryAttribute_data()
{
    // Names the attribute to take away. The empty text of the complete row matches no branch in
    // the test, so that record stays whole.
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("builds");
    QTest::newRow("complete") << QString() << true;
    QTest::newRow("no icon") << u"icon"_s << false;
    // Empty is not missing: an icon that is present as an empty text still builds a folder.
    QTest::newRow("empty icon") << u"emptyIcon"_s << true;
    QTest::newRow("no id") << u"id"_s << false;
    QTest::newRow("no name") << u"name"_s << false;
    QTest::newRow("no date") << u"createdAt"_s << false;
    QTest::newRow("no colour") << u"color"_s << false;
}

void TestRecords::collectionsNeedEveryAttribute()
{
    QFETCH(QString, change);
    QFETCH(bool, builds);
    StoredCollection stored = storedCollection();
    if (change == u"icon")
        stored.icon.reset();
    else if (change == u"emptyIcon")
        stored.icon = QString();
    else if (change == u"id")
        stored.id.reset();
    else if (change == u"name")
        stored.name.reset();
    else if (change == u"createdAt")
        stored.createdAt.reset();
    else if (change == u"color")
        stored.color.reset();
    const auto folder = Folder::fromStored(stored);
    QCOMPARE(bool(folder), builds);
    if (!folder)
        QVERIFY(folder.error().isGeneric());
}

void TestRecords::collectionColours_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("known");
    QTest::addColumn<QColor>("drawn");
    // Names match by exact case. A text that is no known name is drawn in green.
    QTest::newRow("Teal") << u"Teal"_s << true << tintColor(Tint::systemTeal);
    QTest::newRow("lower case is unknown") << u"teal"_s << false << tintColor(Tint::green);
    QTest::newRow("hex text is unknown") << u"#ff0000"_s << false << tintColor(Tint::green);
}

void TestRecords::collectionColours()
{
    QFETCH(QString, stored);
    QFETCH(bool, known);
    QFETCH(QColor, drawn);
    StoredCollection collection = storedCollection();
    collection.color = stored;
    const auto folder = Folder::fromStored(collection);
    QVERIFY(folder);
    // The unknown text itself is kept in the folder; the fallback to green happens only in
    // drawnColor, so the stored value is not lost.
    QCOMPARE(folder->color, stored);
    QCOMPARE(enumColorFromRawValue(stored).has_value(), known);
    QCOMPARE(drawnColor(*folder), drawn);

    QStringList names;
    for (const Folder::EnumColor c : sortedColorCases())
        names.append(rawValue(c));
    // The cases come sorted by their stored names. A new colour has to be added here at its
    // alphabetical place.
    QCOMPARE(names, (QStringList{u"Blue"_s, u"Brown"_s, u"Green"_s, u"Indigo"_s, u"Orange"_s, u"Pink"_s, u"Purple"_s,
                                 u"Red"_s, u"Teal"_s, u"Yellow"_s}));
}

void TestRecords::categoriesCompareByPayload()
{
    const Folder before = *Folder::fromStored(storedCollection());
    Folder renamed = before;
    // The id stays the same, so the inequality below shows that a category compares the folder's
    // contents and not its id alone.
    renamed.name = u"Cooking"_s;
    QVERIFY(Category::folder(before) != Category::folder(renamed));
    QVERIFY(Category::folder(before) == Category::folder(before));
    QVERIFY(Category::all() != Category::trash());
    // Pins the exact hashes: all and trash share the seed 0 and differ in the hashed value, 0
    // against 1.
    QCOMPARE(qHash(Category::all()), qHashMulti(0, 0));
    QCOMPARE(qHash(Category::trash()), qHashMulti(0, 1));
    QVERIFY(Category::itemType(ItemType::link) == Category::itemType(ItemType::link));
    QCOMPARE(qHash(Category::itemType(ItemType::link)), qHash(Category::itemType(ItemType::link)));
    QVERIFY(Category::itemType(ItemType::link) != Category::itemType(ItemType::text));
    // A default Pagination must equal one with false and zeros throughout.
    QVERIFY(Pagination{} == (Pagination{false, 0, 0, 0}));
}

// The store's index of ids stays in order only while each new id sorts after the ones before, as stored.
void TestRecords::newClipIdsFollowTheirTime()
{
    // Taken before the first id and after the last, these two times bracket the one stamped into
    // the id.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const QUuid first = StoredClip::newId();
    QSet<QUuid> sameMillisecond{first};
    for (int i = 0; i < 1000; ++i)
        sameMillisecond.insert(StoredClip::newId());
    // The first id and the 1000 from the loop make 1001; a smaller set would mean that an id was
    // repeated.
    QCOMPARE(sameMillisecond.size(), 1001);
    // Moves the clock past the first id's millisecond. The text comparison at the end then rests
    // on the time stamped in the ids and not on their random part.
    QThread::msleep(2);
    const QUuid later = StoredClip::newId();
    const qint64 after = QDateTime::currentMSecsSinceEpoch();

    // This form has the most significant byte first, so the bytes can be read from left to right.
    const QByteArray bytes = first.toRfc4122();
    // The version is the upper half of byte 6: a byte 0x7c shifted right by 4 gives 7.
    QCOMPARE(static_cast<unsigned char>(bytes[6]) >> 4, 7); // this Qt reads no version past 5
    QCOMPARE(first.variant(), QUuid::DCE);
    qint64 stamped = 0;
    // Joins the first six bytes into a 48-bit count of milliseconds. The bytes 01 02, for example,
    // become 1 << 8 | 2 = 258. The cast to unsigned char keeps a byte above 0x7f from being
    // widened as a negative number.
    for (int i = 0; i < 6; ++i)
        stamped = stamped << 8 | static_cast<unsigned char>(bytes[i]);
    QVERIFY(stamped >= before && stamped <= after);
    // Compared in the text form the store writes, because the index of ids sorts that text.
    QVERIFY(Platform::StoreSql::uuidText(first) < Platform::StoreSql::uuidText(later));
}

QTEST_GUILESS_MAIN(TestRecords)
#include "TestRecords.moc"
