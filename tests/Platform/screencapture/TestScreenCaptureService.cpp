// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/screencapture/ScreenCaptureService.h"
#include "support/XUser.h"

#include <QPainter>
#include <QTest>
#include <QWidget>

using namespace Qt::Literals::StringLiterals;
using namespace XUser;
using Platform::ScreenCaptureService;

namespace
{

/// A window whose left half is red and right half blue, so a picked region tells where it was taken.
class Halves : public QWidget
{
public:
    Halves()
    {
        // The fixed size keeps the colour border at x = 100 in window coordinates, which the pixel
        // checks depend on.
        setFixedSize(200, 100);
        show();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(0, 0, 100, 100, Qt::red);
        painter.fillRect(100, 0, 100, 100, Qt::blue);
    }
};

// Counting the calls, not just keeping the picture, lets a test tell "answered with no picture"
// from "not answered yet", and notice a second answer.
struct Outcome
{
    int calls = 0;
    std::optional<QImage> picture;
};

// The callback holds a reference, so the Outcome has to outlive any call the service may still
// make.
ScreenCaptureService::Done record(Outcome& outcome)
{
    return [&outcome](std::optional<QImage> picture) {
        ++outcome.calls;
        outcome.picture = std::move(picture);
    };
}

} // namespace

class TestScreenCaptureService : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void dragPicksTheRegion();
    void cancelsGiveNoPicture_data();
    void cancelsGiveNoPicture();

private:
    std::unique_ptr<Halves> m_halves;
};

void TestScreenCaptureService::initTestCase()
{
    QVERIFY(ScreenCaptureService::canRecordScreen());
    m_halves = std::make_unique<Halves>();
    QVERIFY(QTest::qWaitForWindowExposed(m_halves.get()));
    QTest::qWait(200); // let the window manager finish placing it
}

void TestScreenCaptureService::dragPicksTheRegion()
{
    ScreenCaptureService service;
    Outcome outcome, second;
    const QPoint origin = m_halves->mapToGlobal(QPoint(0, 0));
    movePointer(origin + QPoint(60, 20));
    service.capture(record(outcome));
    service.capture(record(second)); // one pick at a time
    // Checked without running the event loop: the second request has to be answered inside
    // capture() itself, while the first stays pending.
    QCOMPARE(second.calls, 1);
    QVERIFY(!second.picture);

    xdotool({u"mousedown"_s, u"1"_s});
    movePointer(origin + QPoint(100, 50));
    movePointer(origin + QPoint(140, 80));
    xdotool({u"mouseup"_s, u"1"_s});
    QTRY_COMPARE(outcome.calls, 1);
    QVERIFY(outcome.picture);
    const QImage& picture = *outcome.picture;
    // The drag runs from (60, 20) to (140, 80) in the window, so the picture is 140 - 60 = 80 wide
    // and 80 - 20 = 60 high.
    QCOMPARE(picture.size(), QSize(80, 60));
    QCOMPARE(picture.pixelColor(5, 5), QColor(Qt::red));
    QCOMPARE(picture.pixelColor(74, 54), QColor(Qt::blue));
    // Column 0 of the picture is window x = 60, so the border at x = 100 falls at column 40: 39 is
    // the last red column, 40 the first blue one.
    QCOMPARE(picture.pixelColor(39, 30), QColor(Qt::red));
    QCOMPARE(picture.pixelColor(40, 30), QColor(Qt::blue));
}

void TestScreenCaptureService::cancelsGiveNoPicture_data()
{
    QTest::addColumn<QStringList>("gesture");
    QTest::newRow("Escape") << QStringList{u"key"_s, u"Escape"_s};
    // The button is released only after Escape, so a release that follows the cancel must not
    // produce a picture or another answer.
    QTest::newRow("Escape during a drag") << QStringList{
        u"mousedown"_s, u"1"_s, u"mousemove_relative"_s, u"30"_s, u"30"_s, u"key"_s, u"Escape"_s, u"mouseup"_s, u"1"_s};
    QTest::newRow("right button") << QStringList{u"click"_s, u"3"_s};
    QTest::newRow("a click without a drag") << QStringList{u"click"_s, u"1"_s};
}

void TestScreenCaptureService::cancelsGiveNoPicture()
{
    QFETCH(QStringList, gesture);
    ScreenCaptureService service;
    Outcome outcome;
    movePointer(m_halves->mapToGlobal(QPoint(20, 20)));
    service.capture(record(outcome));
    xdotool(gesture);
    QTRY_COMPARE(outcome.calls, 1);
    QVERIFY(!outcome.picture);
    // Leaves time for a late second answer, which the count below would show.
    QTest::qWait(50);
    QCOMPARE(outcome.calls, 1);
}

QTEST_MAIN(TestScreenCaptureService)
#include "TestScreenCaptureService.moc"
