// SPDX-License-Identifier: GPL-3.0-or-later
#include "Toolcrate/interface/BorderedLabel.h"
#include "Toolcrate/interface/Color.h"
#include "Toolcrate/interface/HUDView.h"
#include "Toolcrate/interface/NothingView.h"
#include "Toolcrate/interface/Symbol.h"
#include "Toolcrate/interface/Toaster.h"
#include "Toolcrate/interface/ToasterView.h"
#include "support/Catalogue.h"
#include "support/ScreenshotFixture.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;
using namespace Toolcrate;

namespace
{

/// The kit's pieces side by side, their texts from the catalogue.
struct Gallery
{
    // The window is a plain member and becomes the parent of the field, labels and placeholder.
    // The raw pointers to those do not own them and are valid only while the gallery lives.
    QWidget window;
    Toaster toaster;
    ToasterView* toasts = nullptr;
    QLineEdit* field = nullptr;
    NothingView* nothing = nullptr;
    QList<BorderedLabel*> labels;

    Gallery()
    {
        window.setWindowTitle(qtTrId("queue"));
        auto* page = new QVBoxLayout(&window);
        page->setContentsMargins(24, 96, 24, 24);
        field = new QLineEdit(&window);
        field->setPlaceholderText(qtTrId("onboard.search"));
        page->addWidget(field);
        auto* row = new QHBoxLayout;
        auto* column = new QVBoxLayout;
        column->setSpacing(12);
        // The labels start without a parent. They get the window as theirs once the row holding
        // their column is added to the page, which already belongs to the window. The second one
        // has no explanation, so both forms are drawn.
        labels = {new BorderedLabel(qtTrId("onboard.rule"), qtTrId("onboard.rule.explanation"),
                                    u"checkmark.shield.fill", Color::systemGreen()),
                  new BorderedLabel(qtTrId("queue"), std::nullopt, u"rectangle.stack", Color::systemOrange()),
                  new BorderedLabel(qtTrId("onboard.search"), qtTrId("onboard.search.explanation"), u"text.viewfinder",
                                    Color::systemBlue())};
        for (BorderedLabel* label : std::as_const(labels))
            column->addWidget(label);
        column->addStretch();
        row->addLayout(column, 1);
        nothing = new NothingView(qtTrId("nothingForNow"), qtTrId("tagline"), u"tray.fill"_s);
        row->addWidget(nothing, 1, Qt::AlignCenter);
        page->addLayout(row, 1);
        toasts = useToast(&window, toaster);
        window.resize(820, 420);
    }
};

} // namespace

class TestKitScreenshots : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void showsTheKitInEachPalette_data();
    void showsTheKitInEachPalette();
};

void TestKitScreenshots::initTestCase()
{
    // If this check fails in initTestCase, Qt Test skips the remaining tests, so no picture is
    // taken with a half-prepared setup.
    QVERIFY(ScreenshotFixture::setUp());
}

void TestKitScreenshots::showsTheKitInEachPalette_data()
{
    // Supplies the "dark" column fetched by the test, and the row names that end up in the picture
    // names.
    ScreenshotFixture::lightAndDarkRows();
}

void TestKitScreenshots::showsTheKitInEachPalette()
{
    QFETCH(bool, dark);
    // The palette is set before the gallery is built, as its constructor already asks for colours.
    // The two checks below confirm that the palette and the fallback icon theme both followed.
    ScreenshotFixture::usePalette(dark);
    QCOMPARE(Color::isDark(QApplication::palette()), dark);
    QCOMPARE(Symbol::fallbackThemeName(), dark ? u"breeze-dark"_s : u"breeze"_s);

    Gallery gallery;
    gallery.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&gallery.window));
    // Gives the keyboard a known place before the banner and the panel appear, so the later focus
    // check can tell whether either took it.
    gallery.field->setFocus();
    gallery.toaster.show(Toaster::Banner(qtTrId("copy"), qtTrId("onboard.menu.explanation"),
                                         Symbol::icon(u"doc.on.doc"), Color::accent()));
    // The banner does not have to exist right after show; this keeps handling events until it does
    // or the wait runs out.
    QTRY_VERIFY(gallery.toasts->toastWidget());

    // Declared after the gallery, so it is destroyed first. Its parent window would otherwise
    // delete an object that lives on the stack.
    HUDView hud(QSize(120, 120), &gallery.window);
    // The panel is positioned in screen coordinates. In a 420 high window its top is at 270 and,
    // being 120 tall, it ends 30 above the lower edge.
    hud.move(gallery.window.mapToGlobal(QPoint(60, gallery.window.height() - 150)));
    hud.show();
    QTest::qWait(400); // the banner's slide, the window manager's drawing

    // What they say comes from the catalogue, and the panel left the keyboard where it was.
    QCOMPARE(Catalogue::rawKeys(&gallery.window), QStringList());
    QCOMPARE(gallery.nothing->title(), u"Nothing for now"_s);
    QCOMPARE(gallery.labels.at(1)->title(), u"Paste Stack"_s);
    // The offscreen platform activates every window it shows; a real server keeps the focus where it was.
    if (QGuiApplication::platformName() == u"xcb"_s) {
        QVERIFY(gallery.window.isActiveWindow());
        QCOMPARE(QApplication::focusWidget(), gallery.field);
    }

    QImage shot;
    if (QGuiApplication::platformName() == u"xcb"_s) {
        // The screen itself: the window manager's frame, the window and the panel over it.
        shot = gallery.window.screen()
                   ->grabWindow(0, gallery.window.frameGeometry().x(), gallery.window.frameGeometry().y(),
                                gallery.window.frameGeometry().width(), gallery.window.frameGeometry().height())
                   .toImage();
    } else {
        // Grabbing the window draws only the window and its children. The panel is a window of its
        // own, so it is grabbed separately and painted at its place, converted back to window
        // coordinates.
        shot = gallery.window.grab().toImage();
        QPainter painter(&shot);
        painter.drawPixmap(gallery.window.mapFromGlobal(hud.pos()), hud.grab());
    }
    QVERIFY(!shot.isNull());
    // The picture lands beside the test program. Platform and row name are part of the file name,
    // so light and dark runs do not overwrite each other.
    const QString path = QDir(QCoreApplication::applicationDirPath())
                             .filePath(u"kit-%1-%2.png"_s.arg(QGuiApplication::platformName(),
                                                              QString::fromLatin1(QTest::currentDataTag())));
    QVERIFY(shot.save(path));
    qInfo("screenshot: %s", qPrintable(path));
}

// Widgets need a full QApplication, which this main creates.
QTEST_MAIN(TestKitScreenshots)
#include "TestKitScreenshots.moc"
