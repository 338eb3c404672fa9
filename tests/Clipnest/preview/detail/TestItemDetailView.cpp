// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/model/Database.h"
#include "Clipnest/model/StoredClip.h"
#include "Clipnest/preview/ItemDetailView.h"
#include "Clipnest/preview/ItemDetailViewModel.h"
#include "Clipnest/preview/TextStatistics.h"
#include "support/Catalogue.h"
#include "support/StoreFixture.h"
#include "support/StoredClips.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest;
using TextStatistics::Count;

namespace
{

// Checks the detail sheet from two sides: the text helpers against tables of input and expected
// output, and the widget through simulated keys and clicks. Its records are either built in memory
// by `clip()`, with no store behind them, or inserted into a `StoreFixture` and given the id of
// their row, so that a save has somewhere to go. What a save did is judged by reading the row back
// through a background context, not by asking the sheet. Dismissals are counted through the
// sheet's signal in one counter shared by several sheets, so the expected number grows down the
// test.
ClipboardItem clip(ItemType type, ItemContent content, const QString& string = QString())
{
    ClipboardItem item;
    item.id = QUuid::createUuid();
    item.itemType = type;
    item.string = string;
    item.itemContent = std::move(content);
    item.createdAt = QDateTime(QDate(2026, 12, 1), QTime(9, 30));
    item.appName = u"Editor"_s;
    return item;
}

/// The stored name of the clip with `id`, read back from the store.
std::optional<QString> storedName(Database& database, const Platform::ObjectId& id)
{
    // Stays nullopt when the row gives no value or a null one. A name stored as an empty string
    // comes back as a filled optional, and the save test needs that difference to tell "cleared"
    // from "not named".
    std::optional<QString> name;
    const auto context = database.backgroundContext();
    context->performAndWait([&] {
        if (const auto value = context->value(id, u"name"_s); value && !value->isNull())
            name = value->toString();
    });
    return name;
}

} // namespace

// Qt Test runs the private slots in the order declared and feeds a slot from the one of the same
// name plus `_data`. Renaming one of a pair cuts it off from its table.
class TestItemDetailView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void dimensionText_data();
    void dimensionText();
    void textStatistics_data();
    void textStatistics();
    void saveFollowsTheNameAndWritesIt();
    void sectionsFollowTheKind();
};

void TestItemDetailView::initTestCase()
{
    // When this fails, Qt Test skips the test functions, so none of them reports wrong texts for
    // want of a catalogue.
    QVERIFY(Catalogue::installEnglish());
}

void TestItemDetailView::dimensionText_data()
{
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<QString>("text");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    QTest::newRow("both 0") << QSizeF(0, 0) << QString();
    // The text is empty only when both sides are 0; a single 0 is shown like any other number.
    QTest::newRow("one side 0") << QSizeF(0, 50) << u"0 x 50"_s;
    // 1920.6 becomes 1920, where rounding would give 1921.
    QTest::newRow("fractions dropped") << QSizeF(1920.6, 1080.2) << u"1920 x 1080"_s;
    QTest::newRow("not a number") << QSizeF(nan, 10) << QString();
    QTest::newRow("infinite") << QSizeF(10, infinity) << QString();
    // A double beyond the 64-bit range, which ends near 9.22e18, has no defined conversion to an
    // integer in C++, so such a size has to give an empty text before any conversion.
    QTest::newRow("beyond 64 bits") << QSizeF(1e30, 10) << QString();
    // 9.2e18 lies just under that limit and is exact as a double, so its digits come out without
    // rounding noise.
    QTest::newRow("largest that fits") << QSizeF(9.2e18, 1) << u"9200000000000000000 x 1"_s;
}

void TestItemDetailView::dimensionText()
{
    QFETCH(QSizeF, size);
    QFETCH(QString, text);
    QCOMPARE(TextStatistics::dimensionText(size), text);
}

void TestItemDetailView::textStatistics_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Count>("count");
    QTest::newRow("empty") << QString() << Count{};
    // The five numbers stand for characters, lines, words, sentences and paragraphs: "Hello
    // world." has 12, 1, 2, 1 and 0.
    QTest::newRow("two words and a full stop") << u"Hello world."_s << Count{12, 1, 2, 1, 0};
    // 3 + 1 + 3 + 1 = 8 characters, as newlines count too. Each newline also ends a sentence,
    // which gives 2 without any full stop.
    QTest::newRow("a newline at the end opens no line") << u"one\ntwo\n"_s << Count{8, 2, 2, 2, 0};
    // The family is three emoji held together by joiners, 8 UTF-16 units in all, but counts as
    // one: 1 + a space + 2 letters = 4. It is no word either, so "ok" is the only one.
    QTest::newRow("a joined emoji is one character") << u"👩‍👩‍👧 ok"_s << Count{4, 1, 1, 1, 0};
    QTest::newRow("sentences") << u"It works. Does it? Yes!"_s << Count{23, 1, 5, 3, 0};
}

void TestItemDetailView::textStatistics()
{
    QFETCH(QString, text);
    QFETCH(Count, count);
    const Count counted = TextStatistics::count(text);
    QCOMPARE(counted.character, count.character);
    QCOMPARE(counted.word, count.word);
    QCOMPARE(counted.line, count.line);
    QCOMPARE(counted.sentence, count.sentence);
    QCOMPARE(counted.paragraph, 0);

    // The sheet shows the counts of the stored text of any text-like kind, not of its payload.
    ItemDetailView sheet(clip(ItemType::color, ItemContent::Color{u"#000000"_s}, text), PreviewServices{});
    // Nothing is counted while the sheet is only built. The counting happens within `show()`, so
    // the compare after it needs no wait.
    QCOMPARE(sheet.count(), Count{});
    sheet.show();
    QCOMPARE(sheet.count(), counted);
}

void TestItemDetailView::saveFollowsTheNameAndWritesIt()
{
    StoreFixture data;
    Database& database = data.database;
    StoredClip stored = StoredClips::text(u"clip"_s);
    const Platform::ObjectId id = StoredClips::insert(database, stored);
    ClipboardItem item = *ClipboardItem::fromStored(stored);
    // Ties the record to the inserted row, the one that `storedName()` reads back.
    item.objectId = id;

    int dismissed = 0;
    ItemDetailView sheet(item, PreviewServices{&database, nullptr, nullptr, nullptr});
    connect(&sheet, &ItemDetailView::dismissRequested, this, [&] { ++dismissed; });
    sheet.show();
    QCOMPARE(Catalogue::unnamedControls(&sheet).join(u"; "_s), QString());
    QVERIFY(sheet.nameField()->text().isEmpty());
    QVERIFY(!sheet.saveButton()->isEnabled());
    QTest::keyClicks(sheet.nameField(), u"a"_s);
    QVERIFY(sheet.saveButton()->isEnabled());
    // Taking the letter back disables the button again: it follows the difference from the
    // original name, not the fact that something was typed.
    QTest::keyClick(sheet.nameField(), Qt::Key_Backspace);
    QVERIFY(!sheet.saveButton()->isEnabled());
    // Return with nothing changed leaves the sheet open.
    QTest::keyClick(sheet.nameField(), Qt::Key_Return);
    QCOMPARE(dismissed, 0);

    // A name of spaces is kept as typed.
    QTest::keyClicks(sheet.nameField(), u"  "_s);
    QTest::keyClick(sheet.nameField(), Qt::Key_Return);
    QCOMPARE(dismissed, 1);
    // The dismissal arrives while the key is handled, but the write may land later, so the row is
    // polled.
    QTRY_COMPARE(storedName(database, id), std::optional(u"  "_s));

    // Clearing a name enables saving and stores it empty; closing without saving writes nothing.
    item.name = u"Named"_s;
    ItemDetailView named(item, PreviewServices{&database, nullptr, nullptr, nullptr});
    connect(&named, &ItemDetailView::dismissRequested, this, [&] { ++dismissed; });
    named.show();
    // "Named" was set on the record alone and the row still holds two spaces, so the field is
    // filled from the record.
    QCOMPARE(named.nameField()->text(), u"Named"_s);
    named.nameField()->selectAll();
    QTest::keyClick(named.nameField(), Qt::Key_Delete);
    QVERIFY(named.saveButton()->isEnabled());
    QTest::mouseClick(named.saveButton(), Qt::LeftButton);
    QCOMPARE(dismissed, 2);
    QTRY_COMPARE(storedName(database, id), std::optional(QString()));

    ItemDetailView closed(item, PreviewServices{&database, nullptr, nullptr, nullptr});
    closed.show();
    QTest::keyClicks(closed.nameField(), u"never saved"_s);
    closed.close();
    // No signal tells that a write did not happen. The pause gives a stray one time to land before
    // the row is read.
    QTest::qWait(100);
    QCOMPARE(storedName(database, id), std::optional(QString()));

    // A clip deleted meanwhile: the sheet closes, nothing fails.
    ClipboardItem gone = item;
    gone.objectId.reset();
    ItemDetailView orphan(gone, PreviewServices{&database, nullptr, nullptr, nullptr});
    connect(&orphan, &ItemDetailView::dismissRequested, this, [&] { ++dismissed; });
    orphan.show();
    QTest::keyClicks(orphan.nameField(), u"x"_s);
    QTest::mouseClick(orphan.saveButton(), Qt::LeftButton);
    // The sheet closed above had no connection to the counter, so this is the third dismissal and
    // not the fourth.
    QCOMPARE(dismissed, 3);
}

void TestItemDetailView::sectionsFollowTheKind()
{
    // The section and the size text are separate answers: an image of 0 x 0 keeps its section but
    // has an empty size, while several files have neither.
    const struct
    {
        ClipboardItem item;
        bool hasContent;
        QString size;
    } cases[] = {
        {clip(ItemType::file, ItemContent::File{QUrl(u"file:///a"_s), ItemContent::FileType::other, std::nullopt}),
         true, u"0 bytes"_s},
        {clip(ItemType::image, ItemContent::Image{QUuid::createUuid(), QSizeF(0, 0), std::nullopt}), true, QString()},
        {clip(ItemType::image, ItemContent::Image{QUuid::createUuid(), QSizeF(640.9, 480), std::nullopt}), true,
         u"640 x 480"_s},
        {clip(ItemType::other, ItemContent::Other{2048}), true, u"2.0 kB"_s},
        {clip(ItemType::multipleFiles, ItemContent::MultipleFiles{{QUrl(u"file:///a"_s)}}), false, QString()},
        {clip(ItemType::link, ItemContent::Link{QUrl(u"http://127.0.0.1/"_s), {}, std::nullopt}, u"http://x"_s), true,
         QString()},
    };
    // The kinds share one test function, and a failed compare returns from it, so the cases after
    // a failing one are not reached.
    for (const auto& [item, hasContent, size] : cases) {
        ItemDetailView sheet(item, PreviewServices{});
        sheet.show();
        QCOMPARE(sheet.hasContentSection(), hasContent);
        QCOMPARE(sheet.sizeText(), size);
        QCOMPARE(Catalogue::rawKeys(&sheet), QStringList());
    }
}

QTEST_MAIN(TestItemDetailView)
#include "TestItemDetailView.moc"
