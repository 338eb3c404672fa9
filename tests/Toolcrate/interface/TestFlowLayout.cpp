// SPDX-License-Identifier: GPL-3.0-or-later
#include "Toolcrate/interface/FlowLayout.h"

#include <QStyle>
#include <QTest>
#include <QWidget>

#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;
using Toolcrate::FlowLayout;

namespace
{

// Checks the row-breaking layout in three stages: splitting sizes into rows, placing those rows in
// a rectangle, and driving real widgets. The first two are pure calculations on sizes, so tables
// with exact numbers cover them without a window. The helpers turn a result into a short text and
// a flat list of offsets that a table row can hold. The widget test then confirms that size hints
// and geometry follow the same rules.
constexpr qreal unspecified = -1;
// Table columns hold plain numbers, so -1 stands for "not given" and arrange turns it into an
// empty optional.
constexpr qreal noSpacing = -1;
// Without a fixed spacing, neighbours keep 3 apart and rows 5.
constexpr qreal preferredGap = 3;
constexpr qreal lineGap = 5;

// The callback returns the same gap for each pair of neighbours. It and lineGap count only when no
// spacing is given.
FlowLayout::FlowResult arrange(qreal width, const QList<QSizeF>& sizes, qreal spacing)
{
    return FlowLayout::arrange(
        width == unspecified ? std::nullopt : std::optional(width), sizes,
        spacing == noSpacing ? std::nullopt : std::optional(spacing), [](int, int) { return preferredGap; }, lineGap);
}

/// "0-2 2-3": each row's index range.
QString ranges(const FlowLayout::FlowResult& result)
{
    QStringList rows;
    for (const FlowLayout::FlowResult::Row& row : result.rows)
        rows.append(QString::number(row.first) + u'-' + QString::number(row.end));
    // The end index is exclusive: "0-2 2-3" means items 0 and 1, then item 2.
    return rows.join(u' ');
}

QList<qreal> offsets(const FlowLayout::FlowResult& result)
{
    QList<qreal> all;
    for (const FlowLayout::FlowResult::Row& row : result.rows)
        all.append(row.xOffsets);
    return all;
}

// A braced list cannot be an operand of <<, so the tables pass their sizes through this function.
QList<QSizeF> sizes(std::initializer_list<QSizeF> list)
{
    return QList<QSizeF>(list);
}

} // namespace

class TestFlowLayout : public QObject
{
    Q_OBJECT

private slots:
    void arranges_data();
    void arranges();
    void placesRowsByTheAlignment_data();
    void placesRowsByTheAlignment();
    void laysOutWidgets();
};

void TestFlowLayout::arranges_data()
{
    QTest::addColumn<qreal>("width");
    QTest::addColumn<QList<QSizeF>>("sizes");
    QTest::addColumn<qreal>("spacing");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QList<qreal>>("xOffsets");
    QTest::addColumn<QSizeF>("bounds");

    const QSizeF item(20, 10);
    QTest::newRow("no items: no size, no rows")
        << 100.0 << QList<QSizeF>() << 4.0 << QString() << QList<qreal>() << QSizeF(0, 0);
    // Each item is 20 wide and so exceeds 10, which puts it in a row of its own. The height is 3 *
    // 10 + 2 * 4 = 38.
    QTest::newRow("unspecified width wraps at 10") << unspecified << sizes({item, item, item}) << 4.0
                                                   << u"0-1 1-2 2-3"_s << QList<qreal>{0, 0, 0} << QSizeF(20, 38);
    // Offsets add widths and gaps: 20 + 4 = 24, then 24 + 30 + 4 = 58, and the row ends at 78.
    QTest::newRow("infinite width keeps one row")
        << std::numeric_limits<qreal>::infinity() << sizes({item, {30, 25}, item}) << 4.0 << u"0-3"_s
        << QList<qreal>{0, 24, 58} << QSizeF(78, 25);
    // 20 + 8 + 20 = 48 equals the width, so the limit is inclusive. The row below, at 47, breaks.
    QTest::newRow("an exact fit stays in the row")
        << 48.0 << sizes({item, item, item}) << 8.0 << u"0-2 2-3"_s << QList<qreal>{0, 28, 0} << QSizeF(48, 28);
    QTest::newRow("one short wraps") << 47.0 << sizes({item, item}) << 8.0 << u"0-1 1-2"_s << QList<qreal>{0, 0}
                                     << QSizeF(20, 28);
    // No empty row comes before the oversized item, and the bounds grow to its 80 although only 50
    // was offered.
    QTest::newRow("a wide first item overflows its own row")
        << 50.0 << sizes({{80, 10}, item, item}) << 4.0 << u"0-1 1-3"_s << QList<qreal>{0, 0, 24} << QSizeF(80, 24);
    QTest::newRow("a wide later item gets a row of its own")
        << 50.0 << sizes({item, {80, 12}, item}) << 4.0 << u"0-1 1-2 2-3"_s << QList<qreal>{0, 0, 0} << QSizeF(80, 40);
    QTest::newRow("spacing 0: neighbours and rows touch")
        << 40.0 << sizes({item, item, item}) << 0.0 << u"0-2 2-3"_s << QList<qreal>{0, 20, 0} << QSizeF(40, 20);
    // 20 + 3 + 20 = 43 fits into 45, and the height is 10 + 5 + 10 = 25. Distinct gaps show which
    // one was used where.
    QTest::newRow("no spacing: the items' gap in rows, the line gap between them")
        << 45.0 << sizes({item, item, item}) << noSpacing << u"0-2 2-3"_s << QList<qreal>{0, 23, 0} << QSizeF(43, 25);
    // The rows are 15 and 7 tall, so the height is 15 + 2 + 7 = 24.
    QTest::newRow("rows are as tall as their tallest item") << 45.0 << sizes({{20, 5}, {20, 15}, {20, 7}}) << 2.0
                                                            << u"0-2 2-3"_s << QList<qreal>{0, 22, 0} << QSizeF(42, 24);
}

void TestFlowLayout::arranges()
{
    QFETCH(qreal, width);
    QFETCH(QList<QSizeF>, sizes);
    QFETCH(qreal, spacing);
    QFETCH(QString, rows);
    QFETCH(QList<qreal>, xOffsets);
    QFETCH(QSizeF, bounds);
    const FlowLayout::FlowResult result = arrange(width, sizes, spacing);
    QCOMPARE(ranges(result), rows);
    QCOMPARE(offsets(result), xOffsets);
    QCOMPARE(result.bounds, bounds);
    // Rows follow one another a line gap apart, from the top.
    qreal y = 0;
    const qreal gap = spacing == noSpacing ? lineGap : spacing;
    for (const FlowLayout::FlowResult::Row& row : result.rows) {
        // Row frames always start at the left edge. Alignment is applied later, by positions.
        QCOMPARE(row.frame.x(), 0.0);
        QCOMPARE(row.frame.y(), y);
        y += row.frame.height() + gap;
    }
}

void TestFlowLayout::placesRowsByTheAlignment_data()
{
    // The alignment travels as an int and is turned back into Qt::Alignment in the test.
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QList<QPointF>>("points");
    // Rows of 20+4+20 = 44 and 30 in a 100 wide rectangle at (10, 100); the second item is 10 taller.
    QTest::newRow("leading, top") << int(Qt::AlignLeading | Qt::AlignTop)
                                  << QList<QPointF>{{10, 100}, {34, 100}, {10, 124}};
    // The first row has 100 - 44 = 56 free and moves by 28 to 38; the second has 70 free and moves
    // by 35 to 45. The 10 tall item sits 5 lower in its 20 tall row.
    QTest::newRow("centre shifts by half the free width")
        << int(Qt::AlignCenter) << QList<QPointF>{{38, 105}, {62, 100}, {45, 124}};
    // Bottom applies within a row, not within the rectangle: the rows still start at 100 although
    // the rectangle is 200 tall.
    QTest::newRow("trailing, bottom") << int(Qt::AlignTrailing | Qt::AlignBottom)
                                      << QList<QPointF>{{66, 110}, {90, 100}, {80, 124}};
    QTest::newRow("a baseline counts as centre")
        << int(Qt::AlignLeft | Qt::AlignBaseline) << QList<QPointF>{{10, 105}, {34, 100}, {10, 124}};
}

void TestFlowLayout::placesRowsByTheAlignment()
{
    QFETCH(int, alignment);
    QFETCH(QList<QPointF>, points);
    const QList<QSizeF> items{{20, 10}, {20, 20}, {30, 10}};
    // 44 fits into 50, but 44 + 4 + 30 = 78 does not, so the third item wraps. The rows are then
    // placed in a rectangle of a different width.
    const FlowLayout::FlowResult result = arrange(50, items, 4);
    QCOMPARE(FlowLayout::positions(result, items, QRectF(10, 100, 100, 200), Qt::Alignment(alignment)), points);
    // A row as wide as the rectangle does not move.
    QCOMPARE(FlowLayout::positions(result, items, QRectF(0, 0, 44, 50), Qt::Alignment(alignment)).first().x(), 0.0);
}

void TestFlowLayout::laysOutWidgets()
{
    QWidget window;
    auto* layout = new FlowLayout(Qt::AlignLeading | Qt::AlignTop, 6, &window);
    QList<QWidget*> tags;
    for (int i = 0; i < 5; ++i) {
        auto* tag = new QWidget(&window);
        tag->setFixedSize(50, 20);
        layout->addWidget(tag);
        tags.append(tag);
    }
    // The hidden widget is far larger than the others, so any size that took it into account would
    // fail the checks below. It still counts as an item.
    auto* hidden = new QWidget(&window);
    hidden->setFixedSize(500, 500);
    layout->addWidget(hidden);
    hidden->hide();
    QCOMPARE(layout->count(), 6);

    QCOMPARE(layout->sizeHint(), QSize(5 * 50 + 4 * 6, 20));
    // Three tags need 3 * 50 + 2 * 6 = 162 and fit into 170; a fourth would need 218. That makes
    // two rows.
    QCOMPARE(layout->heightForWidth(170), 20 + 6 + 20);
    window.resize(170, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The third tag starts at 2 * (50 + 6) = 112, measured from the window's own edge, so the
    // layout adds no margins.
    QCOMPARE(tags.at(2)->geometry(), QRect(112, 0, 50, 20));
    QCOMPARE(tags.at(3)->geometry(), QRect(0, 26, 50, 20));
    // The narrowest useful width is that of the widest visible item.
    QCOMPARE(window.minimumSizeHint().width(), 50);

    // Without a spacing of its own, the gaps are the style's.
    QWidget host;
    auto* styled = new FlowLayout(Qt::AlignCenter, std::nullopt, &host);
    for (int i = 0; i < 2; ++i) {
        auto* tag = new QWidget(&host);
        tag->setFixedSize(10, 10);
        styled->addWidget(tag);
    }
    const int between = host.style()->combinedLayoutSpacing(QSizePolicy::DefaultType, QSizePolicy::DefaultType,
                                                            Qt::Horizontal, nullptr, &host);
    // A style may answer with a negative number when it has no combined spacing. Its general
    // horizontal spacing is used then, and never less than 0.
    const int gap = between >= 0
                        ? between
                        : std::max(0, host.style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, &host));
    QCOMPARE(styled->sizeHint().width(), 20 + gap);
    // An index past the end gives null and removes nothing.
    QVERIFY(!styled->takeAt(5));
    // takeAt hands the layout item to the caller, who must delete it. The widget itself stays a
    // child of host.
    delete styled->takeAt(0);
    QCOMPARE(styled->count(), 1);
}

QTEST_MAIN(TestFlowLayout)
#include "TestFlowLayout.moc"
