// SPDX-License-Identifier: GPL-3.0-or-later
// The main road of the running program: copies in another program, the shortcut, the side window, a search,
// and the paste back where the user was typing.
#include "support/ClipboardPeer.h"
#include "support/LineEditPeer.h"
#include "support/RunningProgram.h"
#include "support/XUser.h"
#include "support/XtermPeer.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace
{

void pressShortcut()
{
    XUser::xdotool({u"key"_s, u"ctrl+alt+v"_s});
}

QByteArray clipboardTargets()
{
    QProcess xclip;
    xclip.start(u"xclip"_s, {u"-selection"_s, u"clipboard"_s, u"-o"_s, u"-t"_s, u"TARGETS"_s});
    xclip.waitForFinished(5000);
    return xclip.readAllStandardOutput();
}

} // namespace

class TestSideWindowRoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void threeCopiesShowNewestFirst();
    void typedSearchNarrowsToOneAndReturnPastesIt();
    void returnRightAfterTypingPastesTheMatchOnce();
    void clickElsewhereHidesIt();
    void pasteReachesTheTerminalsCommandLine();
    void plainPasteOfRichTextGivesItsTextOnly();
    void cleanupTestCase();

private:
    /// The line edit of the other program, emptied and in front.
    void typeIntoTheLineEdit();
    /// Opens the side window with the shortcut and waits until it is on screen.
    void openSideWindow();

    QTemporaryDir m_root;
    RunningProgram m_program{m_root.path()};
    LineEditPeer m_lineEdit;
    ClipboardPeer m_copier;
};

void TestSideWindowRoad::initTestCase()
{
    m_program.setShortcut(u"toggleSideWindow"_s, u"Ctrl+Alt+V"_s);
    QVERIFY(m_program.start());
    QVERIFY(m_lineEdit.start());
    // Two poll ticks, so the first copy is not the baseline.
    QTest::qWait(1500);
}

void TestSideWindowRoad::typeIntoTheLineEdit()
{
    XUser::xdotool({u"windowactivate"_s, u"--sync"_s, QString::number(m_lineEdit.window())});
    XUser::xdotool({u"key"_s, u"ctrl+a"_s, u"BackSpace"_s});
    QTRY_COMPARE(m_lineEdit.text(), QString());
}

void TestSideWindowRoad::openSideWindow()
{
    QVERIFY(XUser::shownSideWindow().isEmpty());
    pressShortcut();
    QTRY_VERIFY_WITH_TIMEOUT(!XUser::shownSideWindow().isEmpty(), 5000);
    // The slide and the first load.
    QTest::qWait(400);
}

void TestSideWindowRoad::threeCopiesShowNewestFirst()
{
    for (const char* text : {"alpha one", "beta two", "gamma three"}) {
        QVERIFY(m_copier.offer({}, text));
        QTest::qWait(1200);
    }
    typeIntoTheLineEdit();
    openSideWindow();
    // The newest clip is selected when the window opens: Return pastes it.
    XUser::xdotool({u"key"_s, u"Return"_s});
    QTRY_COMPARE_WITH_TIMEOUT(m_lineEdit.text(), u"gamma three"_s, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(XUser::shownSideWindow().isEmpty(), 5000);

    // One down is the copy before.
    typeIntoTheLineEdit();
    openSideWindow();
    XUser::xdotool({u"key"_s, u"Down"_s});
    QTest::qWait(100);
    XUser::xdotool({u"key"_s, u"Return"_s});
    QTRY_COMPARE_WITH_TIMEOUT(m_lineEdit.text(), u"beta two"_s, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(XUser::shownSideWindow().isEmpty(), 5000);
}

void TestSideWindowRoad::typedSearchNarrowsToOneAndReturnPastesIt()
{
    typeIntoTheLineEdit();
    openSideWindow();
    // Typing in the list starts the search; the rest goes into its field.
    XUser::xdotool({u"type"_s, u"--delay"_s, u"60"_s, u"beta"_s});
    QTest::qWait(900);
    // Only one clip is left: going down stays on it (in the whole list two down from the newest is alpha).
    XUser::xdotool({u"key"_s, u"Down"_s});
    QTest::qWait(100);
    XUser::xdotool({u"key"_s, u"Down"_s});
    QTest::qWait(100);
    XUser::xdotool({u"key"_s, u"Return"_s});
    QTRY_COMPARE_WITH_TIMEOUT(m_lineEdit.text(), u"beta two"_s, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(XUser::shownSideWindow().isEmpty(), 5000);
}

void TestSideWindowRoad::returnRightAfterTypingPastesTheMatchOnce()
{
    typeIntoTheLineEdit();
    openSideWindow();
    // Return before the search's pause: the search runs first and its one result is pasted, once.
    XUser::xdotool({u"type"_s, u"--delay"_s, u"40"_s, u"alpha"_s});
    XUser::xdotool({u"key"_s, u"Return"_s});
    QTRY_COMPARE_WITH_TIMEOUT(m_lineEdit.text(), u"alpha one"_s, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(XUser::shownSideWindow().isEmpty(), 5000);
    QTest::qWait(1500);
    QCOMPARE(m_lineEdit.text(), u"alpha one"_s);
}

void TestSideWindowRoad::clickElsewhereHidesIt()
{
    typeIntoTheLineEdit();
    openSideWindow();
    XUser::clickAt(XUser::geometry(QString::number(m_lineEdit.window())).center());
    QTRY_VERIFY_WITH_TIMEOUT(XUser::shownSideWindow().isEmpty(), 3000);
}

void TestSideWindowRoad::pasteReachesTheTerminalsCommandLine()
{
    // What the terminal's command line receives, byte for byte.
    QTemporaryDir dir;
    const QString received = dir.filePath(u"received"_s);
    XtermPeer xterm;
    QVERIFY(xterm.start({u"sh"_s, u"-c"_s, u"stty raw -echo; exec cat > '%1'"_s.arg(received)}));
    QVERIFY(xterm.activate());
    openSideWindow();
    XUser::xdotool({u"key"_s, u"Return"_s});
    const auto contents = [&] {
        QFile file(received);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    QTRY_COMPARE_WITH_TIMEOUT(contents(), "gamma three"_ba, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(XUser::shownSideWindow().isEmpty(), 5000);
}

void TestSideWindowRoad::plainPasteOfRichTextGivesItsTextOnly()
{
    ClipboardPeer rich;
    QVERIFY(rich.own({u"-t"_s, u"text/html"_s, u"<b>bold</b> words"_s, u"-t"_s, u"UTF8_STRING"_s, u"bold words"_s}));
    QTest::qWait(1200);
    typeIntoTheLineEdit();
    openSideWindow();
    XUser::xdotool({u"key"_s, u"shift+Return"_s});
    QTRY_COMPARE_WITH_TIMEOUT(m_lineEdit.text(), u"bold words"_s, 10000);
    // What was pasted offered the text alone.
    const QByteArray targets = clipboardTargets();
    QVERIFY2(!targets.contains("text/html"), targets.constData());
    QVERIFY2(targets.contains("UTF8_STRING"), targets.constData());
}

void TestSideWindowRoad::cleanupTestCase()
{
    m_program.stop();
}

QTEST_MAIN(TestSideWindowRoad)
#include "TestSideWindowRoad.moc"
