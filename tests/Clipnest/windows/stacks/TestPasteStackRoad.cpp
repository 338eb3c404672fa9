// SPDX-License-Identifier: GPL-3.0-or-later
// The paste-stack window of the running program, opened from the panel's menu over another program: it takes
// the keys, Escape gives them back, and what it pastes reaches that program, by its button and by Return.
#include "support/ClipboardPeer.h"
#include "support/LineEditPeer.h"
#include "support/RunningProgram.h"
#include "support/XUser.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace
{

QString shownStackWindow()
{
    for (const QString& window : XUser::visibleWindows()) {
        if (XUser::windowName(window) == u"Paste Stack"_s)
            return window;
    }
    return {};
}

} // namespace

class TestPasteStackRoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pasteButtonReachesTheOtherProgram_data();
    void pasteButtonReachesTheOtherProgram();
    void clickedWindowPastesWithReturnAndGivesTheKeysBackOnEscape();
    void aClickRightAfterAPasteOnlyChoosesTheEntry();
    void cleanupTestCase();

private:
    /// The line edit of the other program, emptied and in front.
    void typeIntoTheLineEdit();
    static QString activeWindow();

    QTemporaryDir m_root;
    RunningProgram m_program{m_root.path()};
    LineEditPeer m_lineEdit;
    ClipboardPeer m_copier;
    QString m_stackWindow;
};

void TestPasteStackRoad::initTestCase()
{
    QVERIFY(m_program.start());
    QVERIFY(m_lineEdit.start());
    QTest::qWait(1500);
    typeIntoTheLineEdit();

    // The panel's icon: the program's small window in the tray. Its menu's second entry opens the stack.
    QString icon;
    for (const QString& window : XUser::visibleWindows())
        if (XUser::geometry(window).height() <= 32)
            icon = window;
    QVERIFY(!icon.isEmpty());
    XUser::movePointer(XUser::geometry(icon).center());
    XUser::xdotool({u"click"_s, u"3"_s});
    QString menu;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            for (const QString& window : XUser::visibleWindows())
                if (window != icon && XUser::geometry(window).height() > 100 && XUser::geometry(window).width() < 400)
                    menu = window;
            return !menu.isEmpty();
        }(),
        5000);
    XUser::clickAt(XUser::geometry(menu).topLeft() + QPoint(60, 34));
    QTRY_VERIFY_WITH_TIMEOUT(!(m_stackWindow = shownStackWindow()).isEmpty(), 5000);
    // Opened from the menu, the window takes the keyboard; Escape gives it back and leaves the window open.
    QTRY_COMPARE(activeWindow(), m_stackWindow);
    XUser::xdotool({u"key"_s, u"Escape"_s});
    QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), QString::number(m_lineEdit.window()), 5000);
    QCOMPARE(shownStackWindow(), m_stackWindow);

    // Copies while it is open go on its stack, the newest on top.
    for (const char* text : {"stacked one", "stacked two"}) {
        QVERIFY(m_copier.offer({}, text));
        QTest::qWait(1200);
    }
}

void TestPasteStackRoad::typeIntoTheLineEdit()
{
    XUser::xdotool({u"windowactivate"_s, u"--sync"_s, QString::number(m_lineEdit.window())});
    XUser::xdotool({u"key"_s, u"ctrl+a"_s, u"BackSpace"_s});
    QTRY_COMPARE(m_lineEdit.text(), QString());
}

QString TestPasteStackRoad::activeWindow()
{
    return XUser::output(u"xdotool"_s, {u"getactivewindow"_s}).trimmed();
}

void TestPasteStackRoad::pasteButtonReachesTheOtherProgram_data()
{
    QTest::addColumn<bool>("windowHasTheKeys");
    QTest::newRow("typing in the other program") << false;
    QTest::newRow("after a click on the window") << true;
}

void TestPasteStackRoad::pasteButtonReachesTheOtherProgram()
{
    QFETCH(bool, windowHasTheKeys);
    typeIntoTheLineEdit();
    const QRect frame = XUser::geometry(m_stackWindow);
    // The newest entry, the list's first row.
    const QPoint firstRow = frame.topLeft() + QPoint(60, 14);
    if (windowHasTheKeys) {
        XUser::clickAt(firstRow);
        QTRY_COMPARE(activeWindow(), m_stackWindow);
    }
    // The Paste button closes the bar at the window's bottom right.
    XUser::clickAt(frame.bottomRight() - QPoint(30, 14));
    QTRY_VERIFY_WITH_TIMEOUT(!m_lineEdit.text().isEmpty(), 10000);
    QTest::qWait(300);
    QVERIFY2(m_lineEdit.text().startsWith(u"stacked "_s), qPrintable(m_lineEdit.text()));
    QCOMPARE(activeWindow(), QString::number(m_lineEdit.window()));
}

void TestPasteStackRoad::clickedWindowPastesWithReturnAndGivesTheKeysBackOnEscape()
{
    typeIntoTheLineEdit();
    const QRect frame = XUser::geometry(m_stackWindow);
    XUser::clickAt(frame.topLeft() + QPoint(60, 14));
    QTRY_COMPARE(activeWindow(), m_stackWindow);
    XUser::xdotool({u"key"_s, u"Return"_s});
    QTRY_COMPARE_WITH_TIMEOUT(m_lineEdit.text(), u"stacked two"_s, 10000);
    QCOMPARE(activeWindow(), QString::number(m_lineEdit.window()));

    // Escape leaves the window open for the next copies and the keys with the other program.
    XUser::clickAt(frame.topLeft() + QPoint(60, 14));
    QTRY_COMPARE(activeWindow(), m_stackWindow);
    XUser::xdotool({u"key"_s, u"Escape"_s});
    QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), QString::number(m_lineEdit.window()), 5000);
    QCOMPARE(shownStackWindow(), m_stackWindow);
    XUser::xdotool({u"type"_s, u"!"_s});
    QTRY_COMPARE(m_lineEdit.text(), u"stacked two!"_s);
}

void TestPasteStackRoad::aClickRightAfterAPasteOnlyChoosesTheEntry()
{
    typeIntoTheLineEdit();
    const QPoint firstRow = XUser::geometry(m_stackWindow).topLeft() + QPoint(60, 14);
    XUser::clickAt(firstRow);
    QTRY_COMPARE(activeWindow(), m_stackWindow);
    XUser::xdotool({u"key"_s, u"Return"_s});
    QTRY_VERIFY_WITH_TIMEOUT(!m_lineEdit.text().isEmpty(), 10000);
    const QString pasted = m_lineEdit.text();
    // Within the double-click time of the click before the paste.
    XUser::clickAt(firstRow);
    QTRY_COMPARE(activeWindow(), m_stackWindow);
    QTest::qWait(1500);
    QCOMPARE(m_lineEdit.text(), pasted);
    XUser::xdotool({u"key"_s, u"Escape"_s});
    QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), QString::number(m_lineEdit.window()), 5000);
}

void TestPasteStackRoad::cleanupTestCase()
{
    m_program.stop();
}

QTEST_MAIN(TestPasteStackRoad)
#include "TestPasteStackRoad.moc"
