// SPDX-License-Identifier: GPL-3.0-or-later
#include "Toolcrate/interface/Images.h"
#include "Toolcrate/interface/RoundedBackground.h"
#include "Toolcrate/interface/Views.h"

#include <QLineEdit>
#include <QPropertyAnimation>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
namespace Images = Toolcrate::Images;
namespace Views = Toolcrate::Views;

// Checks the widget helpers for pinning, focus, snapshots and shaking, then the image helpers for
// scaling, tinting and encoding, and last the rounded background. Layout, focus and animation
// results arrive through the event loop, so those tests show a window and wait, while the image
// helpers are compared directly on small pictures built in code. Pinning and scaling take their
// cases from data tables.
class TestViewsAndImages : public QObject
{
    Q_OBJECT

private slots:
    void pinEdgesLeavesTheInsets_data();
    void pinEdgesLeavesTheInsets();
    void focusNeedsAWindowOnScreen();
    void shakeEndsWhereItStarted();
    void resizedFitsTheTarget_data();
    void resizedFitsTheTarget();
    void tintedPaintsOnlyWhatIsThere();
    void encodesOrGivesNothing();
    void roundedMaskAndBackground();
};

void TestViewsAndImages::pinEdgesLeavesTheInsets_data()
{
    QTest::addColumn<QMargins>("insets");
    QTest::newRow("one inset on every side") << QMargins(8, 8, 8, 8);
    QTest::newRow("four insets: left 2, top 1, right 4, bottom 3") << QMargins(2, 1, 4, 3);
}

void TestViewsAndImages::pinEdgesLeavesTheInsets()
{
    QFETCH(QMargins, insets);
    QWidget container;
    container.resize(200, 100);
    auto* view = new QWidget;
    Views::pinEdges(view, &container, insets);
    container.show();
    QVERIFY(QTest::qWaitForWindowExposed(&container));
    // With the four different insets, a 200 by 100 container leaves the view at (2, 1) with a size
    // of 200 - 2 - 4 = 194 by 100 - 1 - 3 = 96.
    QCOMPARE(view->geometry(), container.rect().marginsRemoved(insets));
    container.resize(300, 150);
    // The pinning has to outlast the first layout. The new geometry comes with later events, so it
    // is retried.
    QTRY_COMPARE(view->geometry(), container.rect().marginsRemoved(insets));
    QCOMPARE(Views::typeIdentifier(&container), u"QWidget"_s);
}

void TestViewsAndImages::focusNeedsAWindowOnScreen()
{
    QWidget window;
    auto* edit = new QLineEdit(&window);
    auto* other = new QLineEdit(&window);
    Views::pinEdges(edit, &window, 0);
    other->move(0, 50);
    // The window is not on screen yet, so the request has no effect on who holds the focus.
    Views::focus(edit);
    QVERIFY(!Views::isFirstResponder(edit));
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    Views::focus(other);
    QTRY_VERIFY(Views::isFirstResponder(other));
    QVERIFY(!Views::isFirstResponder(edit));
    // Giving up focus is checked at once, whereas gaining it above is given time.
    Views::resignFocus(other);
    QVERIFY(!Views::isFirstResponder(other));
    QVERIFY(Views::snapshotImage(&window).has_value());
    // An area of 0 by 0 has nothing to draw: one helper answers with no value, the other with a
    // null image, so callers test them differently.
    QWidget empty;
    empty.resize(0, 0);
    QVERIFY(!Views::snapshotImage(&empty));
    QVERIFY(Views::layerSnapshot(&empty).isNull());
}

void TestViewsAndImages::shakeEndsWhereItStarted()
{
    QWidget window;
    window.resize(200, 100);
    auto* view = new QWidget(&window);
    view->setGeometry(50, 20, 40, 20);
    window.show();
    QPropertyAnimation* animation = Views::shake(view);
    // The total of 240 ms is what counts here, however it is divided between length and number of
    // loops.
    QCOMPARE(animation->duration() * animation->loopCount(), 240);
    // The animation needs the event loop to advance, so a spy attached now cannot miss its end.
    QSignalSpy finished(animation, &QAbstractAnimation::finished);
    QVERIFY(finished.wait(2000));
    QCOMPARE(view->pos(), QPoint(50, 20));
}

void TestViewsAndImages::resizedFitsTheTarget_data()
{
    QTest::addColumn<QSize>("target");
    QTest::addColumn<QSize>("size");
    // The smaller ratio decides: 50 / 200 = 0.25 against 50 / 100 = 0.5, so 200 by 100 becomes 50
    // by 25.
    QTest::newRow("smaller square: width decides") << QSize(50, 50) << QSize(50, 25);
    // Pictures are enlarged too: the factor here is 2.
    QTest::newRow("larger square: width decides") << QSize(400, 400) << QSize(400, 200);
    // Here height is the tighter side: 50 / 100 = 0.5 against 400 / 200 = 2, which gives 100 by
    // 50.
    QTest::newRow("flat target: height decides") << QSize(400, 50) << QSize(100, 50);
}

void TestViewsAndImages::resizedFitsTheTarget()
{
    QFETCH(QSize, target);
    QFETCH(QSize, size);
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::gray);
    QCOMPARE(Images::resized(image, target).size(), size);
}

void TestViewsAndImages::tintedPaintsOnlyWhatIsThere()
{
    QImage image(4, 1, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // Pixel 1 is opaque, pixel 2 half clear and pixel 0 empty, so one row covers the three cases.
    image.setPixelColor(1, 0, QColor(10, 20, 30, 255));
    image.setPixelColor(2, 0, QColor(10, 20, 30, 128));
    const QImage tinted = Images::tinted(image, Qt::red);
    QCOMPARE(tinted.pixelColor(0, 0).alpha(), 0);
    QCOMPARE(tinted.pixelColor(1, 0), QColor(Qt::red));
    // The tint replaces the old colour instead of mixing with it, and the pixel's alpha carries
    // over. The alpha may be off by one from rounding.
    QCOMPARE(tinted.pixelColor(2, 0).red(), 255);
    QVERIFY(qAbs(tinted.pixelColor(2, 0).alpha() - 128) <= 1);
    QCOMPARE(image.pixelColor(1, 0), QColor(10, 20, 30)); // the original stays as it was
}

void TestViewsAndImages::encodesOrGivesNothing()
{
    QImage image(3, 3, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const std::optional<QByteArray> png = Images::data(image, "png");
    QVERIFY(png && QImage::fromData(*png, "PNG").size() == QSize(3, 3));
    // A null image, an unknown format and a missing resource are ordinary outcomes that give an
    // empty result.
    QVERIFY(!Images::data(QImage(), "png"));
    QVERIFY(!Images::data(image, "no-such-format"));
    QVERIFY(!Images::fromBundleResource(u"no-such-image.png"_s));
}

void TestViewsAndImages::roundedMaskAndBackground()
{
    // A radius of 6 needs 2 * 6 = 12 pixels each way, and the cap insets keep the four corners
    // from being stretched.
    const Images::RoundedMask mask = Images::roundedMask(6);
    QCOMPARE(mask.image.size(), QSize(12, 12));
    QCOMPARE(mask.capInsets, QMargins(6, 6, 6, 6));
    QCOMPARE(mask.image.pixelColor(0, 0).alpha(), 0);
    QCOMPARE(mask.image.pixelColor(6, 6), QColor(Qt::black));

    // The content is made without a parent and becomes a child of the background, which then
    // deletes it. Deleting it elsewhere as well would be an error.
    auto* content = new QWidget;
    Toolcrate::RoundedBackground background(content, Toolcrate::RoundedBackground::Material::sidebar, 4);
    background.resize(120, 80);
    background.show();
    QVERIFY(QTest::qWaitForWindowExposed(&background));
    QCOMPARE(content->parentWidget(), &background);
    QCOMPARE(content->geometry(), background.rect());
    const QImage picture = background.grab().toImage();
    // The centre is well away from the corners of radius 4, and the plain content widget paints
    // nothing over the background's colour.
    QCOMPARE(picture.pixelColor(60, 40).rgb(), background.color().rgb());
}

QTEST_MAIN(TestViewsAndImages)
#include "TestViewsAndImages.moc"
