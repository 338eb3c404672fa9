// SPDX-License-Identifier: GPL-3.0-or-later
// The clip editor in the running program: Ctrl+E on a clip of the side window, a new text saved, and the text
// still there after the program ended and started again.
#include "support/ClipboardPeer.h"
#include "support/FirstRun.h"
#include "support/XUser.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace
{

const QString serviceName = u"com.quietmill42.Clipnest"_s;

bool nameIsTaken()
{
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(serviceName);
}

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

/// The texts of the clips in the saved store file, read by the sqlite3 tool.
QStringList storedTexts(const QString& root)
{
    return XUser::output(u"sqlite3"_s, {u"-readonly"_s, root + u"/data/com.quietmill42.Clipnest/Clipnest2.sqlite"_s,
                                        u"select string from CDClipboardItem order by createdAt"_s})
        .split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

class TestEditInTheProgram : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void editSavedWithCtrlEOutlivesARestart();
    void cleanupTestCase();

private:
    void start();

    QTemporaryDir m_root;
    std::unique_ptr<QProcess> m_program;
    ClipboardPeer m_copier;
};

void TestEditInTheProgram::start()
{
    m_program = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XDG_DATA_HOME"_s, m_root.path() + u"/data"_s);
    environment.insert(u"XDG_CONFIG_HOME"_s, m_root.path() + u"/config"_s);
    FirstRun::markLaunchedBefore(m_root.path() + u"/config"_s);
    environment.insert(u"XDG_CACHE_HOME"_s, m_root.path() + u"/cache"_s);
    environment.remove(u"QT_QPA_PLATFORM"_s);
    m_program->setProcessEnvironment(environment);
    m_program->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_program->start(QStringLiteral(CLIPNEST_BINARY), QStringList());
    QVERIFY(m_program->waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(nameIsTaken(), 20000);
}

void TestEditInTheProgram::initTestCase()
{
    QVERIFY2(!nameIsTaken(), "another program already owns the name on this bus");
    QSettings(m_root.path() + u"/config/com.quietmill42.Clipnest/shortcuts.ini"_s, QSettings::IniFormat)
        .setValue(u"toggleSideWindow"_s, u"Ctrl+Alt+V"_s);
    start();
    // Two poll ticks, so the copy is not the baseline.
    QTest::qWait(1500);
}

void TestEditInTheProgram::editSavedWithCtrlEOutlivesARestart()
{
    QVERIFY(m_copier.offer({}, "a draft to edit"));
    QTRY_COMPARE_WITH_TIMEOUT(storedTexts(m_root.path()), QStringList{u"a draft to edit"_s}, 20000);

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
    m_program->terminate();
    QVERIFY(m_program->waitForFinished(20000));
    QCOMPARE(m_program->exitCode(), 0);
    QCOMPARE(storedTexts(m_root.path()), QStringList{u"edited in place"_s});
    QTRY_VERIFY_WITH_TIMEOUT(!nameIsTaken(), 10000);
    start();
    QTest::qWait(2000);
    m_program->terminate();
    QVERIFY(m_program->waitForFinished(20000));
    QCOMPARE(storedTexts(m_root.path()), QStringList{u"edited in place"_s});
}

void TestEditInTheProgram::cleanupTestCase()
{
    if (m_program && m_program->state() != QProcess::NotRunning) {
        m_program->kill();
        m_program->waitForFinished(5000);
    }
    m_copier.end();
}

QTEST_MAIN(TestEditInTheProgram)
#include "TestEditInTheProgram.moc"
