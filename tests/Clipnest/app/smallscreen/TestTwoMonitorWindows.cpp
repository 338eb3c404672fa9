// SPDX-License-Identifier: GPL-3.0-or-later
// The running program on two monitors with the panel at the top of the first, where its windows open: the
// main and paste-stack windows keep their frames below the panel.
#include "support/RunningProgram.h"
#include "support/SmallScreen.h"
#include "support/XUser.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Presses a global shortcut, finds the window it brought up, checks that window's frame and closes
// it again, once for each row of the data table. The screen starts before the program, so the
// program meets the two monitors from its first moment. A new window is told by comparing the
// visible windows before and after the key press, so a row has to close its own window before the
// next one runs.
class TestTwoMonitorWindows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void windowsLeaveThePanelFree_data();
    void windowsLeaveThePanelFree();
    void cleanupTestCase();

private:
    SmallScreen m_screen{{.monitors = 2, .startsPanel = true, .panelOnFirstMonitor = true}};
    QTemporaryDir m_root;
    std::unique_ptr<RunningProgram> m_program;
};

void TestTwoMonitorWindows::initTestCase()
{
    QVERIFY(m_screen.start());
    m_program = std::make_unique<RunningProgram>(m_root.path());
    m_program->setShortcut(u"showMainWindow"_s, u"Ctrl+Alt+M"_s);
    m_program->setShortcut(u"pasteStack"_s, u"Ctrl+Alt+S"_s);
    QVERIFY(m_program->start());
    QTest::qWait(1000);
}

void TestTwoMonitorWindows::windowsLeaveThePanelFree_data()
{
    QTest::addColumn<QString>("opening");
    QTest::addColumn<QString>("closing");
    QTest::newRow("main window") << u"ctrl+alt+m"_s << u"ctrl+w"_s;
    // The paste stack window goes away with the shortcut that opened it, the main window with
    // Ctrl+W.
    QTest::newRow("paste stack window") << u"ctrl+alt+s"_s << u"ctrl+alt+s"_s;
}

void TestTwoMonitorWindows::windowsLeaveThePanelFree()
{
    QFETCH(QString, opening);
    QFETCH(QString, closing);
    XUser::xdotool({u"mousemove"_s, u"400"_s, u"400"_s});
    const QStringList before = XUser::visibleWindows();
    XUser::xdotool({u"key"_s, opening});
    QString opened;
    QTRY_VERIFY([&] {
        for (const QString& window : XUser::visibleWindows())
            if (!before.contains(window))
                opened = window;
        return !opened.isEmpty();
    }());
    // The window manager's placement and the program's own.
    QTest::qWait(500);
    const QRect frame = m_screen.frame(opened);
    const QRect firstMonitor(QPoint(0, 0), SmallScreen::size);
    // Both monitors belong to one X screen, so a frame on the second would still be on screen. The
    // first monitor's rectangle rules that out, and the check of the top keeps the frame from
    // lying under the panel.
    QVERIFY2(frame.top() >= SmallScreen::panelHeight && firstMonitor.contains(frame),
             qPrintable(u"frame %1,%2 %3x%4"_s.arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())));
    XUser::xdotool({u"key"_s, closing});
    QTRY_VERIFY(!XUser::visibleWindows().contains(opened));
}

void TestTwoMonitorWindows::cleanupTestCase()
{
    if (m_program)
        m_program->stop();
}

QTEST_GUILESS_MAIN(TestTwoMonitorWindows)
#include "TestTwoMonitorWindows.moc"
