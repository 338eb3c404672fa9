// SPDX-License-Identifier: GPL-3.0-or-later
// The running program on one X screen split into two monitors, as a laptop with an external display has, with
// a panel at the top of the right one: the side window keeps to the room the panel leaves, also when the panel
// comes while the window is out.
#include "support/RunningProgram.h"
#include "support/SmallScreen.h"
#include "support/XUser.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestTwoMonitors : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sideWindowMakesRoomForAPanelThatComesLater();
    void sideWindowLeavesThePanelFree();
    void cleanupTestCase();

private:
    /// Opens the side window on the right monitor and returns it once it rests at the edge.
    QString openSideWindow();
    void closeSideWindow(const QString& side);

    SmallScreen m_screen{{.monitors = 2, .startsPanel = false}};
    QTemporaryDir m_root;
    std::unique_ptr<RunningProgram> m_program;
};

void TestTwoMonitors::initTestCase()
{
    QVERIFY(m_screen.start());
    m_program = std::make_unique<RunningProgram>(m_root.path());
    m_program->setShortcut(u"toggleSideWindow"_s, u"Ctrl+Alt+V"_s);
    QVERIFY(m_program->start());
    QTest::qWait(1000);
}

QString TestTwoMonitors::openSideWindow()
{
    XUser::xdotool(
        {u"mousemove"_s, QString::number(m_screen.width() - 100), QString::number(SmallScreen::size.height() / 2)});
    XUser::xdotool({u"key"_s, u"ctrl+alt+v"_s});
    QString side;
    (void)QTest::qWaitFor(
        [&] {
            side = XUser::shownSideWindow();
            return !side.isEmpty();
        },
        5000);
    // The slide's end.
    QTest::qWait(500);
    return side;
}

void TestTwoMonitors::closeSideWindow(const QString& side)
{
    XUser::xdotool({u"key"_s, u"Escape"_s});
    QTRY_VERIFY(!XUser::visibleWindows().contains(side));
}

void TestTwoMonitors::sideWindowMakesRoomForAPanelThatComesLater()
{
    const QString side = openSideWindow();
    QVERIFY(!side.isEmpty());
    QCOMPARE(XUser::geometry(side).top(), 0);
    QVERIFY(m_screen.startPanel());
    QTRY_COMPARE(XUser::geometry(side).top(), SmallScreen::panelHeight);
    QCOMPARE(XUser::geometry(side).bottom(), SmallScreen::size.height() - 1);
    closeSideWindow(side);
}

void TestTwoMonitors::sideWindowLeavesThePanelFree()
{
    QVERIFY(m_screen.startPanel());
    const QString side = openSideWindow();
    QVERIFY(!side.isEmpty());
    const QRect frame = XUser::geometry(side);
    QCOMPARE(frame.top(), SmallScreen::panelHeight);
    QCOMPARE(frame.right(), m_screen.width() - 1);
    QVERIFY(m_screen.workArea().contains(frame));
    closeSideWindow(side);
}

void TestTwoMonitors::cleanupTestCase()
{
    if (m_program)
        m_program->stop();
}

QTEST_GUILESS_MAIN(TestTwoMonitors)
#include "TestTwoMonitors.moc"
