// SPDX-License-Identifier: GPL-3.0-or-later
// The running program on a laptop's 1280×800 screen with a panel along the top: every window it opens keeps
// its frame inside the room the panel leaves.
#include "support/RunningProgram.h"
#include "support/SmallScreen.h"
#include "support/XUser.h"

#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestSmallScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sideWindowLeavesThePanelFree();
    void mainWindowShowsItsFrameAndClosesWithCtrlW();
    void settingsAndPasteStackWindowsFit();
    void cleanupTestCase();

private:
    /// The window of the program that `keys` bring up, once it is on screen.
    QString windowOpenedBy(const QString& keys);
    /// Fails the test unless the frame of `window` lies in the work area.
    void verifyFits(const QString& window, const char* what);

    SmallScreen m_screen;
    QTemporaryDir m_root;
    std::unique_ptr<RunningProgram> m_program;
};

void TestSmallScreen::initTestCase()
{
    QVERIFY(m_screen.start());
    QCOMPARE(m_screen.workArea().top(), SmallScreen::panelHeight);
    m_program = std::make_unique<RunningProgram>(m_root.path());
    m_program->setShortcut(u"toggleSideWindow"_s, u"Ctrl+Alt+V"_s);
    m_program->setShortcut(u"showMainWindow"_s, u"Ctrl+Alt+M"_s);
    m_program->setShortcut(u"pasteStack"_s, u"Ctrl+Alt+S"_s);
    QVERIFY(m_program->start());
    QTest::qWait(1000);
}

QString TestSmallScreen::windowOpenedBy(const QString& keys)
{
    const QStringList before = XUser::visibleWindows();
    XUser::xdotool({u"key"_s, keys});
    QString opened;
    (void)QTest::qWaitFor(
        [&] {
            for (const QString& window : XUser::visibleWindows())
                if (!before.contains(window))
                    opened = window;
            return !opened.isEmpty();
        },
        5000);
    // The window manager's placement and the program's own.
    QTest::qWait(500);
    return opened;
}

void TestSmallScreen::verifyFits(const QString& window, const char* what)
{
    // The whole screen, for a person to look at.
    const QString shot =
        u"%1/small-screen-%2.png"_s.arg(QStringLiteral(QT_TESTCASE_BUILDDIR), QLatin1String(what)).replace(u' ', u'-');
    XUser::output(u"import"_s, {u"-window"_s, u"root"_s, shot});
    const QRect frame = m_screen.frame(window);
    const QRect room = m_screen.workArea();
    QVERIFY2(room.contains(frame), qPrintable(u"%1: frame %2,%3 %4x%5 outside %6,%7 %8x%9"_s.arg(QLatin1String(what))
                                                  .arg(frame.x())
                                                  .arg(frame.y())
                                                  .arg(frame.width())
                                                  .arg(frame.height())
                                                  .arg(room.x())
                                                  .arg(room.y())
                                                  .arg(room.width())
                                                  .arg(room.height())));
}

void TestSmallScreen::sideWindowLeavesThePanelFree()
{
    const QString side = windowOpenedBy(u"ctrl+alt+v"_s);
    QVERIFY(!side.isEmpty());
    // At the right edge it takes the height the panel leaves, below the tray.
    QTRY_COMPARE(XUser::geometry(side).top(), m_screen.workArea().top());
    QVERIFY(m_screen.workArea().contains(XUser::geometry(side)));
    XUser::xdotool({u"key"_s, u"Escape"_s});
    QTRY_VERIFY(!XUser::visibleWindows().contains(side));
}

void TestSmallScreen::mainWindowShowsItsFrameAndClosesWithCtrlW()
{
    const QString main = windowOpenedBy(u"ctrl+alt+m"_s);
    QVERIFY(!main.isEmpty());
    verifyFits(main, "main window");
    XUser::xdotool({u"key"_s, u"ctrl+w"_s});
    QTRY_VERIFY_WITH_TIMEOUT(!XUser::visibleWindows().contains(main), 5000);
}

void TestSmallScreen::settingsAndPasteStackWindowsFit()
{
    const QString side = windowOpenedBy(u"ctrl+alt+v"_s);
    QVERIFY(!side.isEmpty());
    QTest::qWait(300);
    const QString settings = windowOpenedBy(u"ctrl+comma"_s);
    QVERIFY(!settings.isEmpty());
    verifyFits(settings, "settings window");
    XUser::xdotool({u"key"_s, u"ctrl+w"_s});
    QTRY_VERIFY_WITH_TIMEOUT(!XUser::visibleWindows().contains(settings), 5000);

    const QString stack = windowOpenedBy(u"ctrl+alt+s"_s);
    QVERIFY(!stack.isEmpty());
    verifyFits(stack, "paste-stack window");
}

void TestSmallScreen::cleanupTestCase()
{
    if (m_program)
        m_program->stop();
}

QTEST_GUILESS_MAIN(TestSmallScreen)
#include "TestSmallScreen.moc"
