// SPDX-License-Identifier: GPL-3.0-or-later
#include "Toolcrate/interface/OptionalObservableObject.h"
#include "Toolcrate/interface/PagerView.h"
#include "Toolcrate/interface/StarsView.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using Toolcrate::Binding;
using Toolcrate::PagerView;
using Toolcrate::StarsView;

namespace
{

/// A drag with the left button held, in steps, as the pointer would make it.
void drag(QWidget* target, QPoint from, int dx)
{
    // Takes the positions in the target's own coordinates. A negative dx drags to the left, which
    // leads to later pages.
    QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, from);
    constexpr int steps = 5;
    for (int step = 1; step <= steps; ++step) {
        // The move events are built by hand so that they report the left button as held. The
        // product is formed before dividing, so rounding does not shorten the path: for dx = 8 the
        // offsets are 1, 3, 4, 6 and 8, whereas dividing first would end at 5.
        QMouseEvent move(QEvent::MouseMove, from + QPoint(dx * step / steps, 0),
                         target->mapToGlobal(from + QPoint(dx * step / steps, 0)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(target, &move);
    }
    QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, from + QPoint(dx, 0));
}

} // namespace

// Covers the pager both as plain arithmetic, through settledIndex(), and as a widget dragged with
// the mouse, then the star rating and the forwarding of change signals.
class TestPagerAndStars : public QObject
{
    Q_OBJECT

private slots:
    void settlesOnTheDraggedPage_data();
    void settlesOnTheDraggedPage();
    void turnsPagesByDragging();
    void letsThePagesKeepTheirClicks();
    void fillsStarsInProportion_data();
    void fillsStarsInProportion();
    void forwardsChangesOfAPresentObject();
};

void TestPagerAndStars::settlesOnTheDraggedPage_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<double>("translation");
    QTest::addColumn<int>("pageCount");
    QTest::addColumn<int>("settled");
    // The rows assume pages 300 wide. The target is current - translation / width, rounded to the
    // nearest page: 1 + 160 / 300 = 1.53 gives 2, and 1 + 140 / 300 = 1.47 gives 1.
    QTest::newRow("more than half to the left") << 1 << -160.0 << 5 << 2;
    QTest::newRow("less than half to the left") << 1 << -140.0 << 5 << 1;
    // Halves round up, so the two directions differ: 1 + 0.5 = 1.5 turns to 2, while 1 - 0.5 = 0.5
    // returns to 1.
    QTest::newRow("exactly half to the left turns") << 1 << -150.0 << 5 << 2;
    QTest::newRow("exactly half to the right stays") << 1 << 150.0 << 5 << 1;
    // 700 / 300 = 2.33, so one long drag may pass over a page.
    QTest::newRow("several pages at once") << 0 << -700.0 << 5 << 2;
    // 0 - 0.83 rounds to -1 and is held at the first page; in the next row 4 + 0.83 rounds to 5
    // and is held at 4.
    QTest::newRow("right on the first page springs back") << 0 << 250.0 << 5 << 0;
    QTest::newRow("left on the last page springs back") << 4 << -250.0 << 5 << 4;
    // With no pages the last index is -1, and that is the result.
    QTest::newRow("no pages") << 0 << -300.0 << 0 << -1;
}

void TestPagerAndStars::settlesOnTheDraggedPage()
{
    QFETCH(int, current);
    QFETCH(double, translation);
    QFETCH(int, pageCount);
    QFETCH(int, settled);
    QCOMPARE(PagerView::settledIndex(current, translation, 300, pageCount), settled);
    // A width of 0 leaves nothing to divide by, so the current index comes back as given, even
    // with no pages.
    QCOMPARE(PagerView::settledIndex(current, translation, 0, pageCount), current);
}

void TestPagerAndStars::turnsPagesByDragging()
{
    int index = 0;
    QList<QWidget*> pages;
    for (int i = 0; i < 3; ++i)
        pages.append(new QLabel(QString::number(i)));
    // The binding reads and writes the local index, which is declared first and so outlives the
    // pager.
    PagerView pager(3, pages, Binding<int>::of(index));
    pager.resize(300, 100);
    pager.show();
    QCOMPARE(pages.at(1)->x(), 300);

    drag(&pager, {200, 50}, 8); // too short to be a drag
    QCOMPARE(index, 0);
    QCOMPARE(pager.translation(), 0.0);

    drag(&pager, {250, 50}, -170);
    // The index is set by the time the drag returns: 170 / 300 = 0.57 is past half. The pages only
    // glide into place afterwards, so their positions are polled.
    QCOMPARE(index, 1);
    QTRY_COMPARE(pager.translation(), 0.0);
    QTRY_COMPARE(pages.at(1)->x(), 0);

    // A change from outside moves the pages at once.
    index = 2;
    // A plain int cannot announce a change, so sync() makes the pager read it again. The position
    // is compared without polling because no animation is expected.
    pager.sync();
    QCOMPARE(pages.at(2)->x(), 0);
}

void TestPagerAndStars::letsThePagesKeepTheirClicks()
{
    int index = 0;
    auto* button = new QPushButton(u"Next"_s);
    PagerView pager(2, {button, new QLabel(u"two"_s)}, Binding<int>::of(index));
    pager.resize(300, 100);
    pager.show();
    QSignalSpy clicked(button, &QPushButton::clicked);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(index, 0);

    // This drag starts on the button filling the first page, not on the pager. The pager still has
    // to notice it and turn: 200 / 300 = 0.67.
    drag(button, {150, 20}, -200);
    QCOMPARE(index, 1);
}

void TestPagerAndStars::fillsStarsInProportion_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("total");
    QTest::addColumn<double>("share");
    QTest::newRow("none filled") << 0.0 << 5 << 0.0;
    // 3.5 / 5 = 0.7. Shares outside 0 to 1 are cut off, and with no stars the share is 0 instead
    // of a division by zero.
    QTest::newRow("three and a half of five") << 3.5 << 5 << 0.7;
    QTest::newRow("all filled") << 5.0 << 5 << 1.0;
    QTest::newRow("more than all") << 7.0 << 5 << 1.0;
    QTest::newRow("below zero") << -1.0 << 5 << 0.0;
    QTest::newRow("no stars") << 3.0 << 0 << 0.0;
}

void TestPagerAndStars::fillsStarsInProportion()
{
    QFETCH(double, value);
    QFETCH(int, total);
    QFETCH(double, share);
    StarsView stars(value, total, 4);
    // The share applies to the whole width, gaps included, not to the stars alone.
    QCOMPARE(stars.filledWidth(), stars.sizeHint().width() * share);
    // Five stars have four gaps, 16 in all at a spacing of 4. For no stars the formula would give
    // -4, hence the separate case.
    if (total == 0)
        QCOMPARE(stars.sizeHint().width(), 0);
    else
        QCOMPARE(stars.sizeHint().width(), total * stars.starSize() + (total - 1) * 4);
    stars.resize(stars.sizeHint());
    QVERIFY(!stars.grab().isNull() || total == 0);
}

void TestPagerAndStars::forwardsChangesOfAPresentObject()
{
    auto watched = std::make_unique<QLabel>();
    // The wrapper gets a bare pointer and does not own the label, which is still used after the
    // wrapper is gone.
    auto wrapper = std::make_unique<Toolcrate::OptionalObservableObject>(watched.get(), &QLabel::windowTitleChanged);
    QSignalSpy changes(wrapper.get(), &Toolcrate::OptionalObservableObject::objectWillChange);
    // The titles differ because Qt does not signal a title that stays the same.
    watched->setWindowTitle(u"one"_s);
    watched->setWindowTitle(u"two"_s);
    QCOMPARE(changes.count(), 2);

    // The cast gives the null pointer a type that fits the signal. Such a wrapper stays silent
    // when another label changes.
    Toolcrate::OptionalObservableObject empty(static_cast<QLabel*>(nullptr), &QLabel::windowTitleChanged);
    QSignalSpy none(&empty, &Toolcrate::OptionalObservableObject::objectWillChange);
    watched->setWindowTitle(u"three"_s);
    QCOMPARE(none.count(), 0);
    wrapper.reset();
    watched->setWindowTitle(u"four"_s); // the released wrapper hears nothing, and nothing fails
}

QTEST_MAIN(TestPagerAndStars)
#include "TestPagerAndStars.moc"
