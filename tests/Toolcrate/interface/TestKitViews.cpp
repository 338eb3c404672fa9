// SPDX-License-Identifier: GPL-3.0-or-later
#include "Toolcrate/interface/BorderedImage.h"
#include "Toolcrate/interface/BorderedLabel.h"
#include "Toolcrate/interface/BusyIndicator.h"
#include "Toolcrate/interface/Color.h"
#include "Toolcrate/interface/DismissButton.h"
#include "Toolcrate/interface/HUDView.h"
#include "Toolcrate/interface/Metrics.h"
#include "Toolcrate/interface/Modifiers.h"
#include "Toolcrate/interface/NothingView.h"
#include "Toolcrate/interface/TextStyle.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using namespace Toolcrate;

namespace
{

// Builds small widgets and style helpers, then reads back their texts, geometry, pixels and state.
// No state passes between the slots, since the class has no fields and widgets live in the slot
// that makes them. Checks on geometry or input first wait for the window to appear, and values
// driven by timers or animation are polled with the QTRY macros, which keep the event loop
// running. The text checks share one helper that collects the non-empty labels a view would show,
// in child order, so the order of the expected lists matters.
QStringList visibleTexts(const QWidget* view)
{
    QStringList texts;
    for (const QLabel* label : view->findChildren<QLabel*>()) {
        // isVisibleTo() asks whether the label would be shown if the view were, so the answer does
        // not depend on the view's window being on screen. A label hidden on its own account is
        // left out.
        if (label->isVisibleTo(view) && !label->text().isEmpty())
            texts.append(label->text());
    }
    return texts;
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in the order declared. A
// failing check returns from its slot, and the run goes on with the next one.
class TestKitViews : public QObject
{
    Q_OBJECT

private slots:
    void borderedLabelShowsItsRowsAndFillsTheWidth();
    void nothingViewShowsItsRowsAsGiven();
    void borderedImageIsAWhiteIconOnTheColour();
    void hudIsAFramelessToolWindow();
    void dismissButtonClosesItsWindow();
    void modifiers();
    void textStylesAndSpacing();
};

void TestKitViews::borderedLabelShowsItsRowsAndFillsTheWidth()
{
    QWidget row;
    auto* layout = new QHBoxLayout(&row);
    auto* both = new BorderedLabel(u"Status"_s, u"Up to date"_s, u"checkmark.shield.fill", Color::systemGreen());
    auto* titleOnly = new BorderedLabel(u"settings.general"_s, std::nullopt, QIcon(), Color::systemBlue());
    auto* column = new QVBoxLayout;
    column->addWidget(both);
    column->addWidget(titleOnly);
    // The column belongs to no widget while the labels are added to it. Nesting it in the row's
    // layout gives the labels their parent, so the row lays them out and deletes them with itself.
    layout->addLayout(column);
    row.resize(500, 120);
    row.show();
    QVERIFY(QTest::qWaitForWindowExposed(&row));

    // The extra parentheses keep the macro from splitting the list at its comma, as braces do not
    // shield commas from the preprocessor. Lists of one text go without them.
    QCOMPARE(visibleTexts(both), (QStringList{u"Status"_s, u"Up to date"_s}));
    QCOMPARE(both->subtitle(), std::optional(u"Up to date"_s));
    // A text that looks like a key is shown as typed.
    QCOMPARE(visibleTexts(titleOnly), QStringList{u"settings.general"_s});
    QVERIFY(!titleOnly->subtitle());
    for (const BorderedLabel* label : {both, titleOnly}) {
        // The label has to take all the width the margins leave: with margins of 9 on both sides,
        // 500 - 18 = 482.
        QCOMPARE(label->width(),
                 row.contentsRect().width() - layout->contentsMargins().left() - layout->contentsMargins().right());
        const QWidget* tile = label->findChild<QWidget*>(u"tile"_s);
        QCOMPARE(tile->size(), QSize(BorderedLabel::tileSize, BorderedLabel::tileSize));
        QCOMPARE(tile->x(), 0);
        // QRect::right() is the last column inside the tile, x + width - 1, so 1 is added to get
        // the first column past it. The title starts one layout spacing after that.
        QCOMPARE(label->findChild<QLabel*>(u"title"_s)->x(), tile->geometry().right() + 1 + label->layout()->spacing());
    }
    // The subtitle is the title's colour, fainter, and smaller.
    const QLabel* subtitle = both->findChild<QLabel*>(u"subtitle"_s);
    QVERIFY(subtitle->palette().color(QPalette::WindowText).alphaF() < 1);
    QVERIFY(subtitle->font().pointSizeF() < both->font().pointSizeF());
}

void TestKitViews::nothingViewShowsItsRowsAsGiven()
{
    NothingView two(u"nothingForNow"_s, std::nullopt, u"tray.fill"_s);
    NothingView three(u"No clips"_s, u"Copy something to see it here."_s, u"doc.fill"_s);
    for (NothingView* view : {&two, &three})
        view->show();
    QCOMPARE(visibleTexts(&two), QStringList{u"nothingForNow"_s});
    QCOMPARE(visibleTexts(&three), (QStringList{u"No clips"_s, u"Copy something to see it here."_s}));
    // An absent second text takes no place in the layout, so it leaves no stray gap: two items
    // without it, three with it.
    QCOMPARE(two.layout()->count(), 2);
    QCOMPARE(three.layout()->count(), 3);
    QCOMPARE(two.layout()->spacing(), Metrics::Spacing::small);
    QCOMPARE(two.layout()->contentsMargins(), QMargins(16, 16, 16, 16));
    // As large as its content, never stretched.
    QCOMPARE(two.sizePolicy().horizontalPolicy(), QSizePolicy::Maximum);
    QVERIFY(!three.findChild<QLabel*>(u"symbol"_s)->pixmap().isNull());
}

void TestKitViews::borderedImageIsAWhiteIconOnTheColour()
{
    // The source icon is solid black, so white found in the tile can only come from recolouring,
    // not from the icon's own pixels.
    QPixmap square(64, 64);
    square.fill(Qt::black);
    const QColor colour = Color::fromHex(u"3498DB");
    const QImage tile = BorderedImage::pixmap(QIcon(square), colour, 24).toImage();
    QCOMPARE(tile.size(), QSize(24, 24));
    // Corners are cut, the icon inset by a fifth of the side is white, the bottom edge is the colour itself and
    // the top a lighter tone of it.
    QCOMPARE(tile.pixelColor(0, 0).alpha(), 0);
    QCOMPARE(tile.pixelColor(12, 12), QColor(Qt::white));
    // With a side of 24 a fifth is 4.8, so the icon spans roughly 4.8 to 19.2 in both directions.
    // Row 12 lies inside it, while row 3 lies above it and still shows the background.
    QVERIFY(tile.pixelColor(12, 3) != QColor(Qt::white));
    const QColor bottom = tile.pixelColor(12, 23);
    // Row 23 is sampled just short of the bottom edge, where the gradient may not have quite
    // reached the base colour, so 8 steps either way are allowed. Red 0x34 is 52 and passes from
    // 44 to 60; blue 0xDB is 219 and passes from 211 to 227.
    QVERIFY(std::abs(bottom.red() - colour.red()) <= 8 && std::abs(bottom.blue() - colour.blue()) <= 8);
    QVERIFY(tile.pixelColor(12, 1).lightnessF() > bottom.lightnessF());
    // A side of 0 yields a null pixmap.
    QVERIFY(BorderedImage::pixmap(QIcon(square), colour, 0).isNull());
}

void TestKitViews::hudIsAFramelessToolWindow()
{
    QWidget window;
    window.resize(400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    HUDView hud(QSize(120, 120), &window);
    // The HUD is given a parent to centre on, yet has to stay a window of its own rather than
    // become a child drawn inside that parent.
    QVERIFY(hud.isWindow());
    QVERIFY(hud.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    QVERIFY(hud.windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(hud.testAttribute(Qt::WA_TranslucentBackground));
    hud.showCentred();
    QVERIFY(hud.isVisible());
    // The centre is that of the parent's frame, title bar included, not of its content area. The
    // HUD is frameless, so its plain geometry can be compared.
    QCOMPARE(hud.geometry().center(), window.frameGeometry().center());
    // The phase moves on only while events are processed, so it is polled.
    QTRY_VERIFY(hud.indicator()->phase() > 1);
    QCOMPARE(hud.indicator()->size(), QSize(48, 48));

    HUDView empty(QSize(0, 0));
    // With an empty size, showCentred() leaves the HUD hidden. There is no parent here either.
    empty.showCentred();
    QVERIFY(!empty.isVisible());
}

void TestKitViews::dismissButtonClosesItsWindow()
{
    QWidget sheet;
    auto* button = new DismissButton(&sheet);
    sheet.show();
    // Waits for activation and not just exposure, because Qt answers window shortcuts only in the
    // active window, and Escape is sent to the sheet, not to the button.
    QVERIFY(QTest::qWaitForWindowActive(&sheet));
    QVERIFY(!button->accessibleName().isEmpty());
    QVERIFY(button->autoRaise());
    QTest::keyClick(&sheet, Qt::Key_Escape);
    QVERIFY(!sheet.isVisible());
    // Closing only hid the sheet, which lives on the stack, so the same sheet and button can be
    // shown again to try the mouse.
    sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(!sheet.isVisible());

    // A button that is its own window has nothing to dismiss.
    DismissButton alone;
    alone.show();
    alone.dismiss();
    QVERIFY(alone.isVisible());
}

void TestKitViews::modifiers()
{
    QWidget view;
    Modifiers::frameSquare(&view, 0);
    QCOMPARE(view.minimumSize(), QSize(0, 0));
    QCOMPARE(view.maximumSize(), QSize(0, 0));
    // A second frame has to replace both bounds of the first. Were the maximum of 0 × 0 still in
    // force, the view could not grow to 30 × 12.
    Modifiers::frameSize(&view, QSize(30, 12));
    QCOMPARE(view.size(), QSize(30, 12));
    QCOMPARE(view.maximumSize(), QSize(30, 12));

    // A burst runs the action once, after the quiet time; a delay of 0 still waits for the loop.
    QPushButton button;
    int runs = 0;
    Modifiers::onDebounce(&button, &QPushButton::clicked, 100ms, &view, [&runs] { ++runs; });
    for (int i = 0; i < 5; ++i)
        button.click();
    // click() emits at once, but the action waits for the event loop, so nothing has run after
    // five clicks.
    QCOMPARE(runs, 0);
    QTRY_COMPARE(runs, 1);
    // Twice the quiet time passes, enough for a wrongly queued second run to show up.
    QTest::qWait(200);
    QCOMPARE(runs, 1);
    int immediate = 0;
    // The first debounce stays connected and reacts to this click too, which is why a separate
    // counter is used.
    Modifiers::onDebounce(&button, &QPushButton::clicked, 0ms, &view, [&immediate] { ++immediate; });
    button.click();
    QCOMPARE(immediate, 0);
    QTRY_COMPARE(immediate, 1);

    // Pressed, a button shrinks to 0.95 and pales to 0.8; released, it is exactly itself again.
    Modifiers::PressEffect* effect = Modifiers::whenPressed(&button);
    QCOMPARE(button.graphicsEffect(), effect);
    QCOMPARE(effect->scale(), 1.0);
    QCOMPARE(effect->saturation(), 1.0);
    button.resize(80, 30);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QTest::mousePress(&button, Qt::LeftButton);
    QVERIFY(effect->isPressed());
    // isPressed() flips at once while the scale is animated and has to be waited for. Saturation
    // is then read without waiting, so it must arrive together with the scale.
    QTRY_COMPARE(effect->scale(), Modifiers::PressEffect::pressedScale);
    QCOMPARE(effect->saturation(), Modifiers::PressEffect::pressedSaturation);
    QVERIFY(!button.grab().isNull());
    QTest::mouseRelease(&button, Qt::LeftButton);
    QTRY_COMPARE(effect->progress(), 0.0);
    QCOMPARE(effect->scale(), 1.0);
}

void TestKitViews::textStylesAndSpacing()
{
    QCOMPARE(TextStyles::size(TextStyle::body), 17.0);
    QCOMPARE(TextStyles::size(TextStyle::headline), 17.0);
    QCOMPARE(TextStyles::size(TextStyle::largeTitle), 34.0);
    QCOMPARE(TextStyles::size(TextStyle::caption2), 11.0);
    // A value outside the enumeration falls back to 17, the body size.
    QCOMPARE(TextStyles::size(static_cast<TextStyle>(99)), 17.0);
    QFont base;
    base.setPointSizeF(10);
    // The base font stands for body text, and other styles scale it by their size over 17: body
    // gives 10 × 17 / 17 = 10, largeTitle gives 10 × 34 / 17 = 20.
    QCOMPARE(TextStyles::font(TextStyle::body, base).pointSizeF(), 10.0);
    QCOMPARE(TextStyles::font(TextStyle::largeTitle, base).pointSizeF(), 20.0);
    QCOMPARE((QList<int>{Metrics::Spacing::tiny, Metrics::Spacing::small, Metrics::Spacing::medium,
                         Metrics::Spacing::large, Metrics::Spacing::huge}),
             (QList<int>{4, 8, 16, 32, 48}));
}

// Supplies main() with the application object that widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestKitViews)
#include "TestKitViews.moc"
