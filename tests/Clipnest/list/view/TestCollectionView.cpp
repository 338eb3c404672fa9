// SPDX-License-Identifier: GPL-3.0-or-later
#include "ListFixture.h"

#include "Clipnest/list/ClipCellDelegate.h"
#include "Clipnest/list/ClipListModel.h"
#include "Clipnest/list/ClipListServices.h"
#include "Clipnest/list/ClipListState.h"
#include "Clipnest/list/CollectionView.h"
#include "Clipnest/list/CollectionViewController.h"
#include "Clipnest/list/TextElider.h"
#include "Clipnest/model/Database.h"
#include "support/StoreFixture.h"
#include "support/StoredClips.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QTextBoundaryFinder>

using namespace Clipnest;

/// The list over a real store in a temporary folder: clips are stored, the list state loads them, and the
/// view shows each publication.
class TestCollectionView : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs init() before and cleanup() after each test and each data row, so clips stored by
    // one are not seen by the next.
    void init();
    void cleanup();
    void emptyListSelectsNothing();
    void newClipAtTheTopWhileTheFirstIsSelectedIsSelected();
    void deletingTheSelectedClipSelectsTheClipAtItsPlace();
    void nextWrapsAndPreviousStops();
    void selectedClipIsTheCurrentRowElseTheLowest();
    void actionsTakeTheSelectionOnlyWhenTheirClipIsInIt();
    void rowHeightsFollowTheKinds_data();
    void rowHeightsFollowTheKinds();
    void squareDisplaysHaveSquareCells();
    void gridColumnsFillTheWidth_data();
    void gridColumnsFillTheWidth();
    void previewsAreCutBetweenCharacters();
    void cardsKeepTheClipsLineBreaks_data();
    void cardsKeepTheClipsLineBreaks();
    void keptCellsLookLikeFreshlyDrawnOnes();
    void menuButtonOpensTheMenuOfItsSelectedCell();

private:
    // Writes one clip to the store and returns its id. The list shows it only after reload(), and
    // a smaller secondsAgo puts it nearer the top: of clips 30 and 20 seconds old, the second is
    // row 0.
    Platform::ObjectId store(const QString& text, qint64 secondsAgo);
    // Deletes and saves in a background context and waits until that is done, so that a reload()
    // right after no longer finds the clip. A failed check leaves the lambda before the save.
    void remove(const Platform::ObjectId& id);
    /// Loads the list again and waits for the publication.
    void reload();
    // The text of the clip the controller counts as selected, which is one clip even when several
    // rows are selected. No selection gives an empty string.
    QString selectedText() const;
    // The selected rows in ascending order; the selection model promises no order of its own.
    QList<int> selectedRows() const;

    // The state is built on this store's database and the view on the state, so cleanup() resets
    // the three in the opposite order.
    std::unique_ptr<StoreFixture> m_data;
    std::unique_ptr<ClipListState> m_holder;
    std::unique_ptr<CollectionView> m_view;
    qint64 m_age = 1000;
};

void TestCollectionView::init()
{
    m_data = std::make_unique<StoreFixture>();
    m_holder = std::make_unique<ClipListState>(ClipListState::Place::side, m_data->database, ClipListServices::none(),
                                               [] { return Preference(); });
    m_view = std::make_unique<CollectionView>(ListDisplay::vertical, *m_holder);
    m_view->resize(300, 600);
    m_view->show();
}

void TestCollectionView::cleanup()
{
    m_view.reset();
    m_holder.reset();
    m_data.reset();
}

Platform::ObjectId TestCollectionView::store(const QString& text, qint64 secondsAgo)
{
    return StoredClips::insert(m_data->database, StoredClips::text(text, secondsAgo));
}

void TestCollectionView::remove(const Platform::ObjectId& id)
{
    const auto context = m_data->database.backgroundContext();
    context->performAndWait([&] {
        QVERIFY(context->remove(id));
        QVERIFY(context->save());
    });
}

void TestCollectionView::reload()
{
    // The spy is connected before the load starts. wait() then runs the event loop until
    // itemsChanged arrives, and gives false after five seconds, which fails the test.
    QSignalSpy published(m_holder.get(), &ClipListState::itemsChanged);
    m_holder->reload();
    QVERIFY(published.wait(5000));
}

QString TestCollectionView::selectedText() const
{
    const auto item = m_view->controller().selectedItem();
    return item ? item->string : QString();
}

QList<int> TestCollectionView::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex& index : m_view->selectionModel()->selectedIndexes())
        rows.append(index.row());
    std::ranges::sort(rows);
    return rows;
}

void TestCollectionView::emptyListSelectsNothing()
{
    QAbstractItemModelTester tester(&m_view->clipModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    reload();
    QCOMPARE(m_view->clipModel().rowCount(), 0);
    // Row 0 does not exist here, so asking for it must leave the selection empty.
    m_view->controller().selectItem(0);
    QVERIFY(!m_view->controller().selectedItem());
    QVERIFY(!m_view->selectionModel()->hasSelection());
}

void TestCollectionView::newClipAtTheTopWhileTheFirstIsSelectedIsSelected()
{
    QAbstractItemModelTester tester(&m_view->clipModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    store(u"older"_s, 30);
    store(u"old"_s, 20);
    reload();
    // A list that gets its first clips selects the first one.
    QCOMPARE(selectedText(), u"old"_s);

    // "old" is row 0 and selected. The new clip takes row 0, and the selection stays at the top
    // instead of following "old" down to row 1.
    store(u"new"_s, 0);
    reload();
    QCOMPARE(m_view->clipModel().rowCount(), 3);
    QCOMPARE(selectedRows(), QList<int>{0});
    QCOMPARE(selectedText(), u"new"_s);

    // A publication that changes nothing above the selection keeps it.
    m_view->controller().selectItem(1);
    store(u"oldest"_s, 100);
    reload();
    QCOMPARE(m_view->clipModel().rowCount(), 4);
    QCOMPARE(selectedRows(), QList<int>{1});
    QCOMPARE(selectedText(), u"old"_s);
}

void TestCollectionView::deletingTheSelectedClipSelectsTheClipAtItsPlace()
{
    QAbstractItemModelTester tester(&m_view->clipModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    store(u"c"_s, 30);
    const Platform::ObjectId b = store(u"b"_s, 20);
    const Platform::ObjectId a = store(u"a"_s, 10);
    reload();
    m_view->controller().selectItem(1);
    QCOMPARE(selectedText(), u"b"_s);

    // The rows are "a", "b", "c". With row 1 remembered, "c" slides up into it once "b" is gone
    // and becomes the selected clip.
    m_view->controller().rememberSelection(*m_view->clipModel().item(1));
    remove(b);
    reload();
    QCOMPARE(selectedRows(), QList<int>{1});
    QCOMPARE(selectedText(), u"c"_s);

    // Without a remembered row the live selection does the same.
    m_view->controller().selectItem(0);
    remove(a);
    reload();
    QCOMPARE(selectedText(), u"c"_s);

    // When the last clip goes, the first one left is selected.
    const Platform::ObjectId z = store(u"z"_s, 40);
    reload();
    m_view->controller().selectItem(1);
    QCOMPARE(selectedText(), u"z"_s);
    remove(z);
    reload();
    QCOMPARE(selectedRows(), QList<int>{0});
    QCOMPARE(selectedText(), u"c"_s);
}

void TestCollectionView::nextWrapsAndPreviousStops()
{
    // Ages of 0, 1 and 2 seconds make the row numbers equal to the clip numbers.
    for (int i = 0; i < 3; ++i)
        store(u"clip %1"_s.arg(i), i);
    reload();
    CollectionViewController& controller = m_view->controller();
    controller.selectItem(2);
    controller.selectNextItem();
    QCOMPARE(selectedRows(), QList<int>{0});
    controller.selectPreviousItem();
    QCOMPARE(selectedRows(), QList<int>{0});
    controller.selectNextItem();
    controller.selectNextItem();
    QCOMPARE(selectedRows(), QList<int>{2});
    controller.selectPreviousItem();
    QCOMPARE(selectedRows(), QList<int>{1});
}

void TestCollectionView::selectedClipIsTheCurrentRowElseTheLowest()
{
    for (int i = 0; i < 5; ++i)
        store(u"clip %1"_s.arg(i), i);
    reload();
    ClipListModel& model = m_view->clipModel();
    QItemSelectionModel* selection = m_view->selectionModel();
    // Rows 1 to 3 are selected. NoUpdate moves the current index without touching the selection,
    // so the two can be set apart: with row 3 current the answer is clip 3, with row 0 current it
    // is the lowest selected row, 1.
    selection->select(QItemSelection(model.index(1), model.index(3)), QItemSelectionModel::ClearAndSelect);
    selection->setCurrentIndex(model.index(3), QItemSelectionModel::NoUpdate);
    QCOMPARE(selectedText(), u"clip 3"_s);
    // A current row outside the selection does not count.
    selection->setCurrentIndex(model.index(0), QItemSelectionModel::NoUpdate);
    QCOMPARE(selectedText(), u"clip 1"_s);

    // Next and previous go from that clip.
    m_view->controller().selectNextItem();
    QCOMPARE(selectedRows(), QList<int>{2});
}

void TestCollectionView::actionsTakeTheSelectionOnlyWhenTheirClipIsInIt()
{
    for (int i = 0; i < 4; ++i)
        store(u"clip %1"_s.arg(i), i);
    reload();
    ClipListModel& model = m_view->clipModel();
    m_view->selectionModel()->select(QItemSelection(model.index(2), model.index(3)),
                                     QItemSelectionModel::ClearAndSelect);
    // Row 0 is added after rows 2 and 3, yet the result must come in list order. Asked for row 1,
    // which is not selected, the controller gives that clip alone.
    m_view->selectionModel()->select(model.index(0), QItemSelectionModel::Select);
    const auto texts = [](const std::vector<ClipboardItem>& items) {
        QStringList shown;
        for (const ClipboardItem& item : items)
            shown.append(item.string);
        return shown;
    };
    QCOMPARE(texts(m_view->controller().selectedItems(*model.item(2))),
             (QStringList{u"clip 0"_s, u"clip 2"_s, u"clip 3"_s}));
    QCOMPARE(texts(m_view->controller().selectedItems(*model.item(1))), QStringList{u"clip 1"_s});
}

void TestCollectionView::rowHeightsFollowTheKinds_data()
{
    // Empty text gives the lowest cell, 56. The long texts, of 300 and 297 characters, both stop
    // at 146, so the height of a text cell has a ceiling.
    QTest::addColumn<ItemContent>("content");
    QTest::addColumn<int>("height");

    QTest::newRow("empty text") << ItemContent(ItemContent::Text{}) << 56;
    QTest::newRow("long text") << ItemContent(ItemContent::Text{QString(300, u'w')}) << 146;
    QTest::newRow("long rich text") << ItemContent(ItemContent::RichText{u"many words "_s.repeated(27)}) << 146;
    QTest::newRow("colour") << ItemContent(ItemContent::Color{u"#FF8800"_s}) << 66;
    QTest::newRow("other data") << ItemContent(ItemContent::Other{1024}) << 66;
    QTest::newRow("emoji") << ItemContent(ItemContent::Emoji{u"🦊"_s}) << 166;
    QTest::newRow("image") << ItemContent(ItemContent::Image{QUuid::createUuid(), QSizeF(640, 480), {}}) << 166;
    QTest::newRow("link") << ItemContent(ItemContent::Link{QUrl(u"https://example.org"_s), u"Example"_s, {}}) << 236;
    QTest::newRow("file") << ItemContent(ItemContent::File{QUrl(u"file:///tmp/a.pdf"_s), {}, 10}) << 236;
    QTest::newRow("files") << ItemContent(ItemContent::MultipleFiles{{QUrl(u"file:///tmp/a"_s)}}) << 236;
}

void TestCollectionView::rowHeightsFollowTheKinds()
{
    QFETCH(ItemContent, content);
    QFETCH(int, height);
    ClipboardItem item = ListFixture::text(u"row"_s);
    item.itemContent = content;
    QCOMPARE(ClipCellDelegate::estimatedSize(item, QApplication::font()), QSize(260, height));

    // The view lays its rows out at those heights.
    ClipListModel model;
    model.setItems({item});
    ClipCellDelegate delegate(ListDisplay::vertical);
    QStyleOptionViewItem option;
    option.font = QApplication::font();
    QCOMPARE(delegate.sizeHint(option, model.index(0)), QSize(260, height));
}

void TestCollectionView::squareDisplaysHaveSquareCells()
{
    // The view shares m_holder with the fixture's own view, so reload() publishes to both. Each
    // pass adds a clip, but only row 0 is measured.
    for (const ListDisplay display : {ListDisplay::horizontal, ListDisplay::grid}) {
        CollectionView view(display, *m_holder);
        store(u"a few words"_s, 0);
        reload();
        QCOMPARE(view.sizeHintForIndex(view.model()->index(0, 0)), QSize(260, 260));
        if (display == ListDisplay::grid)
            QCOMPARE(view.visualRect(view.model()->index(0, 0)).size(), QSize(260, 260));
    }
}

void TestCollectionView::gridColumnsFillTheWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("clips");
    // Cells are at least 260 wide. Leaving spacing aside, 1030 has room for three columns with 250
    // left to share out, and 700 for two. Twenty clips in three columns make seven rows, 1820
    // high, which a height of 600 has to scroll; four clips make two rows, 520 high.
    QTest::newRow("the main window's grid at 1280 wide, scrolled") << 1030 << 20;
    QTest::newRow("few clips, no scroll bar") << 1030 << 4;
    QTest::newRow("two columns") << 700 << 20;
    QTest::newRow("narrower than one cell") << 200 << 3;
}

void TestCollectionView::gridColumnsFillTheWidth()
{
    QFETCH(int, width);
    QFETCH(int, clips);
    for (int i = 0; i < clips; ++i)
        store(u"clip %1"_s.arg(i), 100 - i);
    CollectionView view(ListDisplay::grid, *m_holder);
    view.resize(width, 600);
    view.show();
    reload();
    QTRY_COMPARE(view.model()->rowCount(), clips);
    const int top = view.visualRect(view.model()->index(0, 0)).top();
    QTRY_VERIFY(view.visualRect(view.model()->index(0, 0)).width() >= 260);
    // Cells with the same top as row 0 form the first line of the grid, and the largest right edge
    // among them is where the used width ends.
    int right = 0;
    for (int row = 0; row < clips; ++row) {
        const QRect cell = view.visualRect(view.model()->index(row, 0));
        QCOMPARE(cell.height(), 260);
        QCOMPARE(cell.width(), view.visualRect(view.model()->index(0, 0)).width());
        if (cell.top() == top)
            right = std::max(right, cell.right());
    }
    // What is left at the right is at most the gap beside the scroll bar, shown or not, and the rounding.
    const int bar = view.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view.verticalScrollBar());
    // QRect::right() is the last column inside the rectangle, so the viewport's last column is its
    // width minus 1, and a cell that reaches it gives a band of 0.
    const int band = view.viewport()->width() - 1 - right;
    // At a width of 200 the single cell is wider than the viewport, so there is no band to check.
    if (width >= 260)
        QVERIFY2(band <= view.spacing() + bar + 4, qPrintable(u"band %1"_s.arg(band)));

    // Narrowed below one cell, the cells go back to their own width.
    view.resize(200, 600);
    QTRY_COMPARE(view.visualRect(view.model()->index(0, 0)).width(), 260);
}

void TestCollectionView::previewsAreCutBetweenCharacters()
{
    // Family emoji, letters with combining accents and a flag: several code points per character each.
    const QString text =
        u"👨‍👩‍👧 cafe\u0301 🇯🇵 e\u0301e\u0301e\u0301 👨‍👩‍👧👨‍👩‍👧 naïve\nsecond line"_s;
    const QFont font = QApplication::font();
    for (int width = 8; width < 400; width += 5) {
        QString shown = TextElider::elided(text, font, width);
        QVERIFY(!shown.contains(u'\n'));
        // The ellipsis is taken off so that what is left can be compared with the start of the
        // text. A preview that fits whole has none.
        if (shown.endsWith(QChar(0x2026)))
            shown.chop(1);
        QString flat = text;
        // The preview shows line breaks as spaces. One character replaces one, so positions stay
        // the same.
        flat.replace(u'\n', u' ');
        QVERIFY2(flat.startsWith(shown), qPrintable(shown));
        QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, flat);
        // The position counts UTF-16 units. In an "e" with its combining accent, 0 and 2 are
        // boundaries and 1 is not, so a cut after the bare "e" fails. An empty preview passes, as
        // position 0 is a boundary.
        boundaries.setPosition(static_cast<int>(shown.size()));
        QVERIFY2(boundaries.isAtBoundary(), qPrintable(u"cut inside a character at width %1"_s.arg(width)));
    }

    // Wrapped text stays inside its area, however long it is.
    QImage canvas(228, 60, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&canvas);
    // Twenty copies of the text are far too long for a canvas 60 pixels high, and the value
    // returned must still stay within it. The short text must return more than 0, so a call that
    // always gives 0 does not pass.
    QVERIFY(TextElider::drawWrapped(painter, text.repeated(20), canvas.rect(), font) <= 60);
    QVERIFY(TextElider::drawWrapped(painter, u"short"_s, canvas.rect(), font) > 0);
}

namespace
{

/// The bands of rows holding ink in the text area of a vertical cell drawn on white: one per line of text.
int inkedLines(const QImage& cell)
{
    using namespace LayoutMetrics;
    // Counts the changes from a blank row to an inked one: five inked rows, three blank and five
    // inked give 2. This needs blank rows between the lines of text and none inside a line.
    int bands = 0;
    bool inBand = false;
    // The scan starts below the header, so what is drawn there does not count as a line.
    for (int y = cellPadding + headerHeight + cellPadding; y < cell.height() - cellPadding / 2; ++y) {
        bool inked = false;
        // The search along a row ends at its first dark pixel. Gray below 128 leaves out the light
        // edges of smoothed letters.
        for (int x = 2 * cellPadding; x < cell.width() - 2 * cellPadding && !inked; ++x)
            inked = qGray(cell.pixel(x, y)) < 128;
        if (inked && !inBand)
            ++bands;
        inBand = inked;
    }
    return bands;
}

} // namespace

void TestCollectionView::cardsKeepTheClipsLineBreaks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lines");
    // The words suit the counting: each has a tall letter, such as the "d" in "third", that fills
    // the gap under the dot of an "i", and none reaches below the baseline towards the next line.
    QTest::newRow("three lines") << u"first\nsecond\nthird"_s << 3;
    QTest::newRow("Windows line ends") << u"first\r\nsecond\r\nthird"_s << 3;
    QTest::newRow("blank line kept") << u"first\n\nthird"_s << 2;
    // -1 stands for as many lines as the tallest card holds, which depends on the font and is
    // worked out in the test. The text has 13 lines.
    QTest::newRow("more lines than the card holds") << u"line\n"_s.repeated(12) + u"last"_s << -1;
}

void TestCollectionView::cardsKeepTheClipsLineBreaks()
{
    QFETCH(QString, text);
    QFETCH(int, lines);
    ClipboardItem item = ListFixture::text(text);
    ClipListModel model;
    model.setItems({item});
    ClipCellDelegate delegate(ListDisplay::vertical);
    QStyleOptionViewItem option;
    option.font = QApplication::font();
    option.palette.setColor(QPalette::Base, Qt::white);
    option.palette.setColor(QPalette::Text, Qt::black);
    // The rectangle takes the delegate's own size hint, so the card is as tall as its text makes
    // it.
    option.rect = QRect(QPoint(), delegate.sizeHint(option, model.index(0)));
    QImage cell(option.rect.size(), QImage::Format_RGB32);
    cell.fill(Qt::white);
    QPainter painter(&cell);
    delegate.paint(&painter, option, model.index(0));
    painter.end();
    // A card as tall as its text allows draws as many lines as fit in the tallest card.
    const int lineSpacing = QFontMetrics(option.font).lineSpacing();
    // n lines need one font height and n - 1 line spacings, within 100 pixels. With a height of 17
    // and a spacing of 18 that is 101 / 18 = 5: five lines take 89, and six would take 107.
    if (lines < 0)
        lines = (100 + lineSpacing - QFontMetrics(option.font).height()) / lineSpacing;
    QCOMPARE(inkedLines(cell), lines);
}

namespace
{

QImage drawn(CollectionView& view)
{
    QImage image(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    view.viewport()->render(&image);
    return image;
}

/// Whether two drawings show the same: a cell's picture laid over the list rounds its soft edges a little
/// differently from drawing the cell on the list directly, so channels may differ by a step or two.
bool looksAlike(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y) {
        // The cast needs 32 bits per pixel, which the format used in drawn() has.
        const auto* left = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* right = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if (std::abs(qRed(left[x]) - qRed(right[x])) > 2 || std::abs(qGreen(left[x]) - qGreen(right[x])) > 2 ||
                std::abs(qBlue(left[x]) - qBlue(right[x])) > 2 || std::abs(qAlpha(left[x]) - qAlpha(right[x])) > 2)
                return false;
        }
    }
    return true;
}

/// The view drawn from its kept cell pictures, and drawn afresh without them.
std::pair<QImage, QImage> keptAndFresh(CollectionView& view)
{
    (void)drawn(view);
    // The first drawing fills the kept pictures, so this second one can use them. With a limit of
    // 0, the third has to draw each cell itself.
    const QImage kept = drawn(view);
    view.delegate().setCellCacheLimit(0);
    const QImage fresh = drawn(view);
    // The size changes and comes back, so drawings from separate calls stay comparable, as
    // looksAlike() rejects different sizes. The limit must be above 0 again after this: the end of
    // the test counts six kept cells.
    view.resize(view.size() + QSize(0, 1));
    view.resize(view.size() - QSize(0, 1));
    return {kept, fresh};
}

} // namespace

void TestCollectionView::keptCellsLookLikeFreshlyDrawnOnes()
{
    const Folder folder{QUuid::createUuid(), QDateTime::currentDateTimeUtc(), u"Work"_s, u"Red"_s, u"star.fill"_s, {}};
    // The later steps act on this clip: it carries the folder's id, so the folder's icon belongs
    // in its cell, and its own id is kept for the renaming. At 50 seconds it is the oldest and
    // comes last.
    StoredClip filed = StoredClips::text(u"filed away"_s, 50);
    filed.collectionId = folder.id;
    const Platform::ObjectId filedId = StoredClips::insert(m_data->database, filed);
    for (int i = 0; i < 5; ++i)
        store(u"clip %1"_s.arg(i), 40 - i);
    CollectionView view(ListDisplay::grid, *m_holder);
    view.resize(900, 600);
    view.show();
    reload();
    QTRY_COMPARE(view.model()->rowCount(), 6);
    auto [kept, fresh] = keptAndFresh(view);
    QVERIFY(looksAlike(kept, fresh));

    // Each change of what a cell shows reaches the kept picture: the collection's icon, the number badges,
    // a new name.
    view.setFolders([folder] { return std::vector<Folder>{folder}; });
    const auto [withFolder, freshWithFolder] = keptAndFresh(view);
    QVERIFY(looksAlike(withFolder, freshWithFolder));
    // Being like the fresh drawing shows that no stale picture was used; being unlike the earlier
    // one shows that the change is visible at all. Without this second check, a change that drew
    // nothing would pass.
    QVERIFY(!looksAlike(withFolder, kept));
    view.controller().showCmdNumbers(true);
    const auto [numbered, freshNumbered] = keptAndFresh(view);
    QVERIFY(looksAlike(numbered, freshNumbered));
    QVERIFY(!looksAlike(numbered, withFolder));
    view.controller().showCmdNumbers(false);
    QVERIFY(looksAlike(keptAndFresh(view).first, withFolder));

    const auto context = m_data->database.backgroundContext();
    context->performAndWait([&] {
        QVERIFY(context->update(filedId, {{u"name"_s, u"Renamed"_s}}));
        QVERIFY(context->save());
    });
    reload();
    const auto [renamed, freshRenamed] = keptAndFresh(view);
    QVERIFY(looksAlike(renamed, freshRenamed));
    QVERIFY(!looksAlike(renamed, withFolder));

    // A list emptied as a closed window lets its page go keeps no pictures.
    (void)drawn(view);
    // Three columns and two rows fit in 900 × 600, so all six cells were drawn and kept.
    QCOMPARE(view.delegate().keptCellCount(), 6);
    m_holder->dropItems();
    QCOMPARE(view.model()->rowCount(), 0);
    QCOMPARE(view.delegate().keptCellCount(), 0);
}

void TestCollectionView::menuButtonOpensTheMenuOfItsSelectedCell()
{
    store(u"first"_s, 20);
    store(u"second"_s, 10);
    CollectionView view(ListDisplay::grid, *m_holder);
    view.resize(900, 600);
    view.show();
    reload();
    QTRY_COMPARE(view.model()->rowCount(), 2);
    QStringList asked;
    // The callback notes the clip and returns no menu, so that no popup opens and holds up the
    // test.
    view.setCellMenu([&asked](const ClipboardItem& item) {
        asked.append(item.string);
        return std::unique_ptr<QMenu>();
    });
    // The clip "second" is newer and is row 0, selected on load. Row 1, whose rectangle this is,
    // holds "first" and starts unselected. The rectangles are in viewport coordinates, so the
    // clicks go to the viewport.
    const QRect second = view.visualRect(view.model()->index(1, 0));
    const QPoint button = view.delegate().menuButtonRect(second).center();
    // The first click on an unselected cell only selects it; the button shows from then on and opens its menu.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, button);
    QCOMPARE(view.controller().selectedItem()->string, u"first"_s);
    QCOMPARE(asked, QStringList());
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, button);
    QCOMPARE(asked, QStringList{u"first"_s});
    // The middle of the cell is outside the button, so this click asks for no menu.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, second.center());
    QCOMPARE(asked, QStringList{u"first"_s});
    QVERIFY(view.delegate().showsMenuButton());
    // Without the setting, or without a menu to open, the button is neither drawn nor clicked.
    view.setShowsMenuButton(false);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, button);
    QCOMPARE(asked, QStringList{u"first"_s});
    view.setShowsMenuButton(true);
    // An empty function means there is no menu to open, so the button stays away even with the
    // setting on.
    view.setCellMenu({});
    QVERIFY(!view.delegate().showsMenuButton());
}

// The views are widgets that are shown and painted, so these tests need a full QApplication.
QTEST_MAIN(TestCollectionView)
#include "TestCollectionView.moc"
