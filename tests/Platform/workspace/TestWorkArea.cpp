// SPDX-License-Identifier: GPL-3.0-or-later
// Where several monitors share one X screen, a dock's strut is taken off the monitor it reaches into only.
#include "Platform/workspace/WorkArea.h"

#include <QTest>

using Platform::Strut;
using Platform::WorkArea;

Q_DECLARE_METATYPE(Platform::Strut)

class TestWorkArea : public QObject
{
    Q_OBJECT

private slots:
    void strutsComeOffTheMonitorTheyReach_data();
    void strutsComeOffTheMonitorTheyReach();
};

namespace
{

// Two 640×800 monitors side by side on a 1280×800 root.
constexpr QSize root(1280, 800);
const QRect leftMonitor(0, 0, 640, 800);
const QRect rightMonitor(640, 0, 640, 800);

Strut topPanel(int startX, int endX)
{
    Strut strut;
    strut.top = 24;
    strut.topStartX = startX;
    strut.topEndX = endX;
    return strut;
}

} // namespace

void TestWorkArea::strutsComeOffTheMonitorTheyReach_data()
{
    QTest::addColumn<QRect>("monitor");
    QTest::addColumn<Strut>("strut");
    QTest::addColumn<QRect>("expected");

    QTest::newRow("top panel on this monitor") << rightMonitor << topPanel(1000, 1279) << QRect(640, 24, 640, 776);
    QTest::newRow("top panel on the other monitor") << leftMonitor << topPanel(1000, 1279) << leftMonitor;
    Strut bottom;
    bottom.bottom = 30;
    bottom.bottomStartX = 0;
    bottom.bottomEndX = 639;
    QTest::newRow("bottom panel on the left monitor") << leftMonitor << bottom << QRect(0, 0, 640, 770);
    Strut right;
    right.right = 40;
    right.rightStartY = 0;
    right.rightEndY = 799;
    QTest::newRow("right panel at the root's right edge") << rightMonitor << right << QRect(640, 0, 600, 800);
    QTest::newRow("right panel misses the left monitor") << leftMonitor << right << leftMonitor;
    // A panel at the inner edge of the right monitor reserves the left monitor's width as well.
    Strut inner;
    inner.left = 680;
    inner.leftStartY = 0;
    inner.leftEndY = 799;
    QTest::newRow("left panel at the right monitor's inner edge") << rightMonitor << inner << QRect(680, 0, 600, 800);
    Strut whole;
    whole.top = 800;
    whole.topStartX = 640;
    whole.topEndX = 1279;
    QTest::newRow("a strut that leaves nothing is ignored") << rightMonitor << whole << rightMonitor;
}

void TestWorkArea::strutsComeOffTheMonitorTheyReach()
{
    QFETCH(QRect, monitor);
    QFETCH(Strut, strut);
    QFETCH(QRect, expected);
    QCOMPARE(WorkArea::lessStruts(monitor, monitor, {strut}, root), expected);
}

QTEST_GUILESS_MAIN(TestWorkArea)
#include "TestWorkArea.moc"
