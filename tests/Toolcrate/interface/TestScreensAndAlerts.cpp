// SPDX-License-Identifier: GPL-3.0-or-later
#include "Toolcrate/interface/Application.h"
#include "Toolcrate/interface/GifView.h"
#include "Toolcrate/interface/Screens.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QMovie>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
namespace Screens = Toolcrate::Screens;
namespace Application = Toolcrate::Application;

// Checks the screen geometry helpers, the application-wide actions, the alert box and the animated
// picture view on live Qt objects. The clamping cases come from a data table, while the other
// tests build their own window, cursor position or file. Control often passes through the event
// loop: the alert holds its caller until a button is clicked, and focus is given up only after the
// call has returned. The picture test runs the external convert program, so that has to be on the
// path.
class TestScreensAndAlerts : public QObject
{
    Q_OBJECT

private slots:
    void clampsIntoBounds_data();
    void clampsIntoBounds();
    void insetsAndFlips();
    void findsTheScreenUnderThePointer();
    void actsOnTheActiveWindow();
    void showsAnAlertWithOneButton();
    void playsAnAnimatedPicture();
};

void TestScreensAndAlerts::clampsIntoBounds_data()
{
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<QRectF>("clamped");
    QTest::newRow("past the right edge") << QRectF(90, 10, 20, 20) << QRectF(80, 10, 20, 20);
    QTest::newRow("before the left and bottom edges") << QRectF(-5, -5, 20, 20) << QRectF(0, 0, 20, 20);
    // The right edge is brought to 100, so x becomes 100 - 150 = -50. The y stays at 0, so the
    // excess runs out past the left and the far vertical side.
    QTest::newRow("larger than the bounds") << QRectF(0, 0, 150, 150) << QRectF(-50, 0, 150, 150);
    QTest::newRow("inside stays") << QRectF(10, 10, 20, 20) << QRectF(10, 10, 20, 20);
}

void TestScreensAndAlerts::clampsIntoBounds()
{
    QFETCH(QRectF, rect);
    QFETCH(QRectF, clamped);
    QCOMPARE(Screens::clamped(rect, QRectF(0, 0, 100, 100)), clamped);
}

void TestScreensAndAlerts::insetsAndFlips()
{
    // The y axis counts from the bottom here, so the origin takes the left and bottom margins (2,
    // 3) and the size is 100 - 2 - 4 = 94 by 50 - 1 - 3 = 46.
    QCOMPARE(Screens::inset(QRectF(0, 0, 100, 50), QMarginsF(2, 1, 4, 3)), QRectF(2, 3, 94, 46));
    const int height = QGuiApplication::screens().first()->geometry().height();
    QCOMPARE(Screens::flippedVertically(QPointF(10, 0)), QPointF(10, height));
    // A rect's origin changes edges when flipped, so its own height comes off as well: height - 0
    // - 20.
    QCOMPARE(Screens::flippedVertically(QRectF(10, 0, 5, 20)), QRectF(10, height - 20, 5, 20));
}

void TestScreensAndAlerts::findsTheScreenUnderThePointer()
{
    QScreen* first = QGuiApplication::screens().first();
    QCursor::setPos(first->geometry().center());
    QCOMPARE(Screens::current(), first);
    // This point lies outside the screens, and the answer is then null, which callers have to
    // expect.
    QCursor::setPos(-10000, -10000);
    QCOMPARE(Screens::current(), nullptr);
    // The offscreen screen has no panels.
    QVERIFY(Screens::arePanelsHidden(*first));
    QVERIFY(!Screens::isInPanel(*first, first->geometry().center()));
}

void TestScreensAndAlerts::actsOnTheActiveWindow()
{
    Application::toggleSidebar(); // no window: nothing happens

    QWidget window;
    auto* action = new QAction(&window);
    // The object name is what ties this action to toggleSidebar(); the test links the two in no
    // other way.
    action->setObjectName(QString::fromLatin1(Application::toggleSidebarAction));
    auto* edit = new QLineEdit(&window);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    QVERIFY(edit->hasFocus());

    QSignalSpy triggered(action, &QAction::triggered);
    Application::toggleSidebar();
    QCOMPARE(triggered.count(), 1);

    Application::resignKeyWindowFocusAsync();
    // The call only queues the change, so focus is still here on return and goes once the retry
    // below runs the event loop.
    QVERIFY(edit->hasFocus());
    QTRY_VERIFY(!edit->hasFocus());
}

void TestScreensAndAlerts::showsAnAlertWithOneButton()
{
    QStringList buttons;
    QString text;
    // This has to be queued before showAlert(), which does not return while the box is open. For
    // the same reason the lambda can safely write to the locals by reference.
    QTimer::singleShot(0, this, [&] {
        auto* alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(alert);
        text = alert->text();
        for (QAbstractButton* button : alert->buttons())
            buttons.append(button->text());
        // The click closes the box and lets showAlert() return, so text and labels are copied out
        // first.
        alert->buttons().first()->click();
    });
    Application::showAlert(u"Disk full"_s, QMessageBox::Warning);
    QCOMPARE(text, u"Disk full"_s);
    QCOMPARE(buttons, QStringList{u"OK"_s});
}

void TestScreensAndAlerts::playsAnAnimatedPicture()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"two.gif"_s);
    // Two 4x4 frames of 5 hundredths of a second each, looped without end, so frame changes keep
    // coming after the spy below is attached.
    QCOMPARE(QProcess::execute(u"convert"_s, {u"-delay"_s, u"5"_s, u"-size"_s, u"4x4"_s, u"xc:red"_s, u"xc:blue"_s,
                                              u"-loop"_s, u"0"_s, file}),
             0);
    Toolcrate::GifView view(file, QSize(32, 24));
    QCOMPARE(view.size(), QSize(32, 24));
    QVERIFY(view.isPlaying());
    QCOMPARE(view.movie()->frameCount(), 2);
    QSignalSpy frames(view.movie(), &QMovie::frameChanged);
    QVERIFY(frames.wait());
    // The 4x4 frame is stretched to the view's size, without keeping its proportions.
    QCOMPARE(view.movie()->currentImage().size(), QSize(32, 24));

    // A file that cannot be read still gives a usable view, one that does not play.
    Toolcrate::GifView broken(dir.filePath(u"missing.gif"_s), QSize(8, 8));
    QVERIFY(!broken.isPlaying());
}

QTEST_MAIN(TestScreensAndAlerts)
#include "TestScreensAndAlerts.moc"
