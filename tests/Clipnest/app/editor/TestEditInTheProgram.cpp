// SPDX-License-Identifier: GPL-3.0-or-later
// The clip editor in the running program: Ctrl+E on a clip of the side window, a new text saved, and the text
// still there after the program ended and started again.
#include "support/ClipboardPeer.h"
#include "support/RunningProgram.h"
#include "support/XUser.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace
{

/// The program's visible window whose size `matches`, or empty.
template <typename Matches> QString shownWindow(Matches matches)
{
    for (const QString& window : XUser::visibleWindows()) {
        if (matches(XUser::geometry(window).size()))
            return window;
    }
    return {};
}

QString sideWindow()
{
    return shownWindow([](QSize shown) { return shown.height() > 700; });
}

QString editorWindow()
{
    return shownWindow([](QSize shown) { return shown == QSize(480, 600); });
}

} // namespace

class TestEditInTheProgram : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void escapeClosesTheEditorAndTheListHasTheKeysAgain();
    void editSavedWithCtrlEOutlivesARestart();
    void cleanupTestCase();

private:
    /// The texts of the clips in the saved store file.
    QStringList storedTexts() const
    {
        return m_program.stored(u"select string from CDClipboardItem order by createdAt"_s);
    }

    QTemporaryDir m_root;
    RunningProgram m_program{m_root.path()};
    ClipboardPeer m_copier;
};

void TestEditInTheProgram::initTestCase()
{
    m_program.setShortcut(u"toggleSideWindow"_s, u"Ctrl+Alt+V"_s);
    QVERIFY(m_program.start());
    // Two poll ticks, so the copy is not the baseline.
    QTest::qWait(1500);
}

void TestEditInTheProgram::escapeClosesTheEditorAndTheListHasTheKeysAgain()
{
    QVERIFY(m_copier.offer({}, "a draft to edit"));
    QTRY_COMPARE_WITH_TIMEOUT(storedTexts(), QStringList{u"a draft to edit"_s}, 20000);
    XUser::xdotool({u"key"_s, u"ctrl+alt+v"_s});
    QTRY_VERIFY_WITH_TIMEOUT(!sideWindow().isEmpty(), 5000);
    QTest::qWait(500);
    XUser::xdotool({u"key"_s, u"ctrl+e"_s});
    QTRY_VERIFY_WITH_TIMEOUT(!editorWindow().isEmpty(), 5000);
    QTest::qWait(300);
    XUser::xdotool({u"key"_s, u"Escape"_s});
    QTRY_VERIFY_WITH_TIMEOUT(editorWindow().isEmpty(), 5000);
    // The side window has the keys again: its Escape hides it.
    QTRY_COMPARE_WITH_TIMEOUT(XUser::output(u"xdotool"_s, {u"getactivewindow"_s}).trimmed(), sideWindow(), 5000);
    XUser::xdotool({u"key"_s, u"Escape"_s});
    QTRY_VERIFY_WITH_TIMEOUT(sideWindow().isEmpty(), 5000);
    QCOMPARE(storedTexts(), QStringList{u"a draft to edit"_s});
}

void TestEditInTheProgram::editSavedWithCtrlEOutlivesARestart()
{
    XUser::xdotool({u"key"_s, u"ctrl+alt+v"_s});
    QTRY_VERIFY_WITH_TIMEOUT(!sideWindow().isEmpty(), 5000);
    // The slide and the first load; the newest clip is then selected.
    QTest::qWait(500);
    XUser::xdotool({u"key"_s, u"ctrl+e"_s});
    QTRY_VERIFY_WITH_TIMEOUT(!editorWindow().isEmpty(), 5000);
    const QString editor = editorWindow();
    QCOMPARE(XUser::windowName(editor), u"Edit"_s);

    XUser::xdotool({u"windowactivate"_s, u"--sync"_s, editor});
    QTest::qWait(300);
    XUser::xdotool({u"key"_s, u"ctrl+a"_s});
    XUser::xdotool({u"type"_s, u"--delay"_s, u"20"_s, u"edited in place"_s});
    // Unsaved changes mark the title.
    QTRY_COMPARE_WITH_TIMEOUT(XUser::windowName(editor), u"Edit*"_s, 5000);
    const QString shot = QDir(QStringLiteral(QT_TESTCASE_BUILDDIR)).filePath(u"editor-x11.png"_s);
    XUser::output(u"import"_s, {u"-window"_s, editor, shot});
    qInfo("editor screenshot: %s", qPrintable(shot));
    XUser::xdotool({u"key"_s, u"ctrl+Return"_s});
    QTRY_VERIFY_WITH_TIMEOUT(editorWindow().isEmpty(), 5000);

    // The program saves at its end; the store file then holds the edit, also once it runs again.
    QVERIFY(m_program.stop());
    QCOMPARE(storedTexts(), QStringList{u"edited in place"_s});
    QVERIFY(m_program.start());
    QTest::qWait(2000);
    QVERIFY(m_program.stop());
    QCOMPARE(storedTexts(), QStringList{u"edited in place"_s});
}

void TestEditInTheProgram::cleanupTestCase()
{
    m_program.kill();
    m_copier.end();
}

QTEST_MAIN(TestEditInTheProgram)
#include "TestEditInTheProgram.moc"
