// SPDX-License-Identifier: GPL-3.0-or-later
#include "Toolcrate/interface/WidgetHelpers.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;
using Toolcrate::VisualEffectView;
using Toolcrate::WindowAccessor;

// Checks four small widget helpers: clearing a line edit's background, taking a snapshot, keeping
// active colours in an inactive window and reporting the window a widget sits in. None of the
// tests shows a window, so they rely on palettes, grabbed images and the event loop.
class TestWidgetHelpers : public QObject
{
    Q_OBJECT

private slots:
    void clearsALineEditsBackground();
    void snapshotsAtThePreferredSize();
    void looksActiveInAnInactiveWindow();
    void reportsItsWindowOnce();
};

void TestWidgetHelpers::clearsALineEditsBackground()
{
    QLineEdit edit;
    Toolcrate::WidgetHelpers::clearBackground(&edit);
    QVERIFY(!edit.hasFrame());
    // The inactive group is the one read here, as clearing just the active colours would bring the
    // background back whenever the window loses focus.
    QCOMPARE(edit.palette().color(QPalette::Inactive, QPalette::Base).alpha(), 0);
}

void TestWidgetHelpers::snapshotsAtThePreferredSize()
{
    QLabel label(u"A label with some words"_s);
    const std::optional<QImage> image = Toolcrate::WidgetHelpers::snapshot(&label);
    QVERIFY(image);
    // The image is measured in device pixels, so it is divided by the ratio first: at a ratio of 2
    // it is twice the size hint each way.
    QCOMPARE(image->size() / image->devicePixelRatio(), label.sizeHint());
}

void TestWidgetHelpers::looksActiveInAnInactiveWindow()
{
    QPalette palette;
    // The two groups get different colours, so the result shows which one was used.
    palette.setColor(QPalette::Active, QPalette::Window, Qt::darkBlue);
    palette.setColor(QPalette::Inactive, QPalette::Window, Qt::gray);
    QWidget window;
    window.setPalette(palette);
    auto* view = new VisualEffectView(VisualEffectView::Material::windowBackground,
                                      VisualEffectView::BlendingMode::withinWindow, &window);
    view->resize(20, 20);
    // The view has taken the active colour into its inactive group, while the window's palette
    // stays as set.
    QCOMPARE(view->palette().color(QPalette::Inactive, QPalette::Window), QColor(Qt::darkBlue));
    const QImage image = view->grab().toImage();
    QCOMPARE(image.pixelColor(10, 10), QColor(Qt::darkBlue));
    QCOMPARE(view->blendingMode(), VisualEffectView::BlendingMode::withinWindow);
}

void TestWidgetHelpers::reportsItsWindowOnce()
{
    QWidget window;
    QList<QWidget*> reported;
    auto* inside = new WindowAccessor([&reported](QWidget* found) { reported.append(found); }, &window);
    // This accessor has no parent and so no window to sit in. It lives to the end of the test, and
    // the final count of 1 shows that it reported nothing.
    auto outside = std::make_unique<WindowAccessor>([&reported](QWidget* found) { reported.append(found); });
    QVERIFY(reported.isEmpty()); // never during creation
    inside->update();
    QTRY_COMPARE(reported.size(), 1);
    QCOMPARE(reported.first(), &window);
    // Running the loop a little longer gives a second report the chance to turn up.
    QTest::qWait(50);
    QCOMPARE(reported.size(), 1);
}

QTEST_MAIN(TestWidgetHelpers)
#include "TestWidgetHelpers.moc"
