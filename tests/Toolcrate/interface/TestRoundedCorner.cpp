// SPDX-License-Identifier: GPL-3.0-or-later
#include "Toolcrate/interface/RoundedCorner.h"

#include <QTest>

#include <cmath>

using namespace Qt::Literals::StringLiterals;
using Toolcrate::RectCorner;
using Toolcrate::RectCorners;
using Toolcrate::RoundedCorner;

namespace
{

/// Whether the outline cuts the corner at `at` (pointing inwards along `inwards`) as a circle of `radius` does:
/// the arc passes a diagonal point radius × (1 − 1/√2) in from each edge.
bool cutsLike(const QPainterPath& path, QPointF at, QPointF inwards, qreal radius)
{
    // For a radius of 20 this is 20 × 0.293 = 5.86. The point at 5.46 must lie outside the outline
    // and the one at 6.26 inside, which pins the arc to within 0.4 per axis.
    const qreal arc = radius * (1 - 1 / std::sqrt(2.0));
    const auto point = [&](qreal offset) { return at + inwards * offset; };
    // A square corner has no arc to bracket, so it is enough that a point 0.3 in from both edges
    // is covered.
    if (radius < 1)
        return path.contains(point(0.3));
    return !path.contains(point(arc - 0.4)) && path.contains(point(arc + 0.4));
}

} // namespace

class TestRoundedCorner : public QObject
{
    Q_OBJECT

private slots:
    void combinesCorners();
    void clampsEachRadius_data();
    void clampsEachRadius();
};

void TestRoundedCorner::combinesCorners()
{
    QCOMPARE(RectCorners(RectCorner::topLeft) | RectCorner::topLeft, RectCorners(RectCorner::topLeft));
    // Combining the four corners gives 15, the lowest four bits all set; no corners give 0.
    QCOMPARE((RectCorner::topLeft | RectCorner::topRight | RectCorner::bottomLeft | RectCorner::bottomRight).toInt(),
             15);
    QCOMPARE(RectCorners().toInt(), 0);
    // The radii are listed as top left, top right, bottom left, bottom right. The expected cuts in
    // the rows below use the same order.
    QCOMPARE(RoundedCorner::of(6, RectCorner::topRight | RectCorner::bottomLeft), (RoundedCorner{0, 6, 6, 0}));
}

void TestRoundedCorner::clampsEachRadius_data()
{
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<qreal>("radius");
    QTest::addColumn<int>("corners");
    QTest::addColumn<QList<qreal>>("cut");

    // Corners travel through the data table as an int and are turned back with fromInt().
    const int all = int(RectCorner::topLeft | RectCorner::topRight | RectCorner::bottomLeft | RectCorner::bottomRight);
    QTest::newRow("no corners: a plain rectangle") << QSizeF(100, 40) << 12.0 << 0 << QList<qreal>{0, 0, 0, 0};
    QTest::newRow("within both halves: as asked") << QSizeF(100, 40) << 12.0 << all << QList<qreal>{12, 12, 12, 12};
    // The limit is half the shorter side: min(100, 40) / 2 = 20 here, and min(30, 100) / 2 = 15
    // for the tall one.
    QTest::newRow("past half the height: half the height")
        << QSizeF(100, 40) << 30.0 << all << QList<qreal>{20, 20, 20, 20};
    QTest::newRow("past both halves: a capsule") << QSizeF(100, 40) << 80.0 << all << QList<qreal>{20, 20, 20, 20};
    QTest::newRow("past half the width of a tall one")
        << QSizeF(30, 100) << 40.0 << all << QList<qreal>{15, 15, 15, 15};
    QTest::newRow("one corner only") << QSizeF(100, 40) << 10.0 << int(RectCorner::bottomRight)
                                     << QList<qreal>{0, 0, 0, 10};
}

void TestRoundedCorner::clampsEachRadius()
{
    QFETCH(QSizeF, size);
    QFETCH(qreal, radius);
    QFETCH(int, corners);
    QFETCH(QList<qreal>, cut);
    // The rectangle is moved off the origin, so an outline that used only its size would fail.
    const QRectF rect(QPointF(5, 7), size);
    const QPainterPath path = RoundedCorner::of(radius, RectCorners::fromInt(corners)).path(rect);
    QCOMPARE(path.boundingRect(), rect);
    // Starts in the middle of the top edge.
    QCOMPARE(path.elementAt(0).x, rect.center().x());
    QCOMPARE(path.elementAt(0).y, rect.top());
    // The direction points into the rectangle. As y grows downwards, it is positive at the top
    // corners and negative at the bottom ones.
    QVERIFY(cutsLike(path, rect.topLeft(), {1, 1}, cut.at(0)));
    QVERIFY(cutsLike(path, rect.topRight(), {-1, 1}, cut.at(1)));
    QVERIFY(cutsLike(path, rect.bottomLeft(), {1, -1}, cut.at(2)));
    QVERIFY(cutsLike(path, rect.bottomRight(), {-1, -1}, cut.at(3)));
}

// Painter paths are plain geometry, so no GUI application is started.
QTEST_GUILESS_MAIN(TestRoundedCorner)
#include "TestRoundedCorner.moc"
