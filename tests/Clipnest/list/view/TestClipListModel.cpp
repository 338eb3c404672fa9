// SPDX-License-Identifier: GPL-3.0-or-later
#include "ListFixture.h"

#include "Clipnest/list/ClipListModel.h"
#include "support/Catalogue.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace Clipnest;
using namespace Qt::Literals::StringLiterals;

namespace
{

// Joins the clips' strings with single spaces, the form the data rows are written in, so one
// comparison checks both content and order. An empty model gives an empty string.
QString names(const ClipListModel& model)
{
    QStringList shown;
    for (const ClipboardItem& item : model.items())
        shown.append(item.string);
    return shown.join(u' ');
}

} // namespace

// Each test builds its own model, so no state passes from one to the next. Pictures and the counts
// of long texts arrive some time after they were asked for, so the tests wait for them with the
// QTRY macros.
class TestClipListModel : public QObject
{
    Q_OBJECT

private slots:
    // Info lines are counted texts, with their plural forms from the catalogue.
    void initTestCase() { QVERIFY(Catalogue::installEnglish()); }
    void appliesPublicationsAsDiffs_data();
    void appliesPublicationsAsDiffs();
    void aChangedRecordIsAChangedRowButNotItsText();
    void picturesFollowTheClipNotTheRow();
    void keptPicturesFitTheScreensShown_data();
    void keptPicturesFitTheScreensShown();
    void longTextsGetTheirInfoLater();
};

void TestClipListModel::appliesPublicationsAsDiffs_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    // The three counts are numbers of signals, not of rows: one signal covers a run of
    // neighbouring rows. The first load puts in three rows with one rowsInserted.
    QTest::addColumn<int>("inserts");
    QTest::addColumn<int>("removes");
    QTest::addColumn<int>("moves");

    QTest::newRow("first load") << u""_s << u"a b c"_s << 1 << 0 << 0;
    QTest::newRow("insert at the top") << u"a b c"_s << u"n a b c"_s << 1 << 0 << 0;
    QTest::newRow("inserts in two places") << u"a b c"_s << u"n a m b c"_s << 2 << 0 << 0;
    QTest::newRow("delete one") << u"a b c"_s << u"a c"_s << 0 << 1 << 0;
    QTest::newRow("delete runs") << u"a b c d e f"_s << u"c f"_s << 0 << 2 << 0;
    QTest::newRow("delete everything") << u"a b c"_s << u""_s << 0 << 1 << 0;
    QTest::newRow("promote to the top") << u"a b c d"_s << u"d a b c"_s << 0 << 0 << 1;
    // One of the four clips can stay where it is while the other three move round it.
    QTest::newRow("reverse") << u"a b c d"_s << u"d c b a"_s << 0 << 0 << 3;
    // "b" and "d" are not neighbours, so they make two removals; "x" and "y" are two inserts at
    // opposite ends; of the "a c e" that stay, only "e" has to move, to the front.
    QTest::newRow("everything at once") << u"a b c d e"_s << u"x e a c y"_s << 2 << 2 << 1;
    // The second "a" is left out, which leaves "a b c" and a single insert.
    QTest::newRow("repeated id keeps its first place") << u"a b"_s << u"a b a c"_s << 1 << 0 << 0;
}

void TestClipListModel::appliesPublicationsAsDiffs()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(int, inserts);
    QFETCH(int, removes);
    QFETCH(int, moves);

    ClipListModel model;
    // The tester follows the model's signals, checks that they agree with its rows, and reports a
    // mismatch as a test failure.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setItems(ListFixture::texts(before));
    // The spies start after the first list is in, so its own signals are not counted.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    model.setItems(ListFixture::texts(after));

    QStringList expected = after.split(u' ', Qt::SkipEmptyParts);
    expected.removeDuplicates();
    QCOMPARE(names(model), expected.join(u' '));
    QCOMPARE(inserted.count(), inserts);
    QCOMPARE(removed.count(), removes);
    QCOMPARE(moved.count(), moves);
    // A reset would make a view lose its selection, so the right rows alone are not enough.
    QCOMPARE(reset.count(), 0);
}

void TestClipListModel::aChangedRecordIsAChangedRowButNotItsText()
{
    ClipListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    std::vector<ClipboardItem> items = ListFixture::texts(u"a b c"_s);
    model.setItems(items);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    items[1].string = u"the whole text, edited"_s;
    model.setItems(items);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(model.item(1)->string, items[1].string);

    // Different fields change in rows 1 and 2. The neighbouring rows are reported together, in one
    // signal that runs from row 1 to row 2.
    items[1].locked = true;
    items[2].name = u"Saved"_s;
    model.setItems(items);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed[0][0].toModelIndex().row(), 1);
    QCOMPARE(changed[0][1].toModelIndex().row(), 2);
    QVERIFY(model.item(1)->locked);
}

void TestClipListModel::picturesFollowTheClipNotTheRow()
{
    // The decoder answers when the test says so, as a worker would, some time after it was asked.
    std::vector<std::pair<ClipboardItem, ClipPictures::Done>> asked;
    ClipListModel model;
    model.setPictures({[&asked](const ClipboardItem& item, QSize, ClipPictures::Done done) {
                           asked.emplace_back(item, std::move(done));
                       },
                       {}},
                      QSize(100, 100));
    std::vector<ClipboardItem> items = ListFixture::texts(u"a b c"_s);
    for (ClipboardItem& item : items)
        item.itemContent = ItemContent::Image{item.id, QSizeF(10, 10), {}};
    model.setItems(items);
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    const auto pictureAt = [&model](int row) {
        return model.index(row).data(ClipListModel::PictureRole).value<QImage>();
    };

    // Rows ask when they are drawn, once, after the batching wait.
    for (int row = 0; row < 3; ++row)
        QVERIFY(pictureAt(row).isNull());
    // Row 0 is read a second time before its answer is in, which must not add a fourth request.
    QVERIFY(pictureAt(0).isNull());
    QTRY_COMPARE(asked.size(), 3u);
    QTest::qWait(2 * ClipListModel::pictureDelay.count());
    QCOMPARE(asked.size(), 3u);

    // Meanwhile "a" left the list, "b" changed and a new clip took the first row.
    std::vector<ClipboardItem> later = {ListFixture::text(u"n"_s), items[1], items[2]};
    later[1].locked = true;
    model.setItems(later);
    // Of the three answers, "a" has no row any more and "b" has a changed record, so just the one
    // for "c" is taken and announced. Row 0 would show the picture of "a" if answers were kept by
    // row.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    for (auto& [item, done] : asked)
        done(picture);
    QCOMPARE(changed.count(), 1);
    QVERIFY(pictureAt(0).isNull());
    QVERIFY(pictureAt(1).isNull()); // the old record's picture was dropped; the row asks anew
    QCOMPARE(pictureAt(2), picture);
    QTRY_COMPARE(asked.size(), 4u);
    QCOMPARE(asked.back().first.id, items[1].id);
}

void TestClipListModel::keptPicturesFitTheScreensShown_data()
{
    // Pictures of 100 × 100 at four bytes, 40,000 bytes each.
    QTest::addColumn<QSize>("area");
    QTest::addColumn<int>("kept");
    QTest::newRow("a side window keeps three of its screens") << QSize(200, 600) << 36;
    QTest::newRow("a tiny view keeps a few all the same") << QSize(10, 10) << 26;
    QTest::newRow("a wall-sized view keeps no more than the cap") << QSize(4000, 3000) << 209;
}

void TestClipListModel::keptPicturesFitTheScreensShown()
{
    QFETCH(QSize, area);
    QFETCH(int, kept);
    std::vector<std::pair<ClipboardItem, ClipPictures::Done>> asked;
    ClipListModel model;
    model.setPictures({[&asked](const ClipboardItem& item, QSize, ClipPictures::Done done) {
                           asked.emplace_back(item, std::move(done));
                       },
                       {}},
                      QSize(100, 100));
    model.setShownArea(area);
    constexpr int rows = 300;
    std::vector<ClipboardItem> items;
    for (int row = 0; row < rows; ++row) {
        ClipboardItem item = ListFixture::text(u"c%1"_s.arg(row));
        item.itemContent = ItemContent::Image{item.id, QSizeF(800, 600), {}};
        items.push_back(item);
    }
    model.setItems(items);
    const auto pictureAt = [&model](int row) {
        return model.index(row).data(ClipListModel::PictureRole).value<QImage>();
    };
    // Every row is scrolled past once, and its picture delivered.
    for (int row = 0; row < rows; ++row)
        QVERIFY(pictureAt(row).isNull());
    QTRY_COMPARE(asked.size(), size_t(rows));
    QImage picture(100, 100, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::darkCyan);
    // The callbacks are taken out of the list first, so the requests made from here on are counted
    // from zero.
    for (auto& [item, done] : std::exchange(asked, {}))
        done(picture);

    int shown = 0;
    // Reading goes from the last row to the first. Rows without a picture ask again as they are
    // read, so the request of row 0 comes last, which the check on the last request below needs.
    for (int row = rows - 1; row >= 0; --row)
        shown += pictureAt(row).isNull() ? 0 : 1;
    QCOMPARE(shown, kept);
    QVERIFY(!pictureAt(rows - 1).isNull());

    // A picture that was let go is asked for again when its row is drawn again, and shows.
    QTRY_COMPARE(asked.size(), size_t(rows - kept));
    QCOMPARE(asked.back().first.id, items.front().id);
    asked.back().second(picture);
    QCOMPARE(pictureAt(0), picture);
}

void TestClipListModel::longTextsGetTheirInfoLater()
{
    ClipListModel model;
    std::vector<ClipboardItem> items = ListFixture::texts(u"short long"_s);
    // One character past quickInfoLength puts the count off, while the five characters of "short"
    // are counted at once.
    items[1].string = QString(ClipListModel::quickInfoLength + 1, u'x');
    model.setItems(items);
    const auto infoAt = [&model](int row) { return model.index(row).data(ClipListModel::InfoRole).toString(); };
    QVERIFY(infoAt(0).startsWith(u"5 "_s));
    QVERIFY(infoAt(1).isEmpty());
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QTRY_COMPARE(changed.count(), 1);
    QVERIFY(infoAt(1).startsWith(QString::number(ClipListModel::quickInfoLength + 1) + u' '));

    // A count that comes back after the text changed is dropped; the new text is counted.
    items[1].string = QString(ClipListModel::quickInfoLength + 2, u'x');
    model.setItems(items);
    QVERIFY(infoAt(1).isEmpty());
    // The text changes again while the count for quickInfoLength + 2 may still be under way. That
    // result must not appear under the text that is now one character longer.
    items[1].string = QString(ClipListModel::quickInfoLength + 3, u'x');
    model.setItems(items);
    QVERIFY(infoAt(1).isEmpty());
    QTRY_VERIFY(infoAt(1).startsWith(QString::number(ClipListModel::quickInfoLength + 3) + u' '));
    // A late answer for the older text would arrive in this pause, so the info is checked once
    // more.
    QTest::qWait(50);
    QVERIFY(infoAt(1).startsWith(QString::number(ClipListModel::quickInfoLength + 3) + u' '));
}

// The model needs no windows, so a core application is enough; it supplies the event loop that the
// waits run on.
QTEST_GUILESS_MAIN(TestClipListModel)
#include "TestClipListModel.moc"
