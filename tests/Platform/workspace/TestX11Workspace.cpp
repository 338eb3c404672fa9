// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/base/DispatchQueue.h"
#include "Platform/base/NotificationCenter.h"
#include "Platform/workspace/X11Workspace.h"
#include "support/XtermPeer.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QRasterWindow>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using Platform::RunningApplication;
using Platform::X11Workspace;

namespace
{

// Brings real windows to the front on an X display and checks which application X11Workspace
// reports as frontmost and which activations it posts. The set-up writes two desktop entries into
// a temporary folder and starts two xterms, which the tests then share; each test opens a
// workspace of its own over the same entry folders. Focus changes arrive asynchronously, so a test
// asks for an activation, polls with a timeout until the workspace has seen it, and only then
// compares details. Posted activations are gathered in a list through recordActivations.
void writeEntry(const QString& path, const QString& name, const QString& exec)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The name fills both name lines, so "Notes" gets the German form "Notes (de)" and a test can
    // tell which of the two was read.
    file.write(
        u"[Desktop Entry]\nType=Application\nName=%1\nName[de]=%1 (de)\nExec=%2 %%U\n"_s.arg(name, exec).toUtf8());
}

QString ownExecutable()
{
    // Symbolic links are resolved, because the tests compare this path with the one the workspace
    // reports for the running process.
    return QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
}

/// Appends each application `workspace` posts as activated to `activated`, for as long as the result lives.
Platform::NotificationCenter::Observation recordActivations(X11Workspace& workspace,
                                                            QList<RunningApplication>& activated)
{
    // The handler keeps a reference to the list, so the list must outlive the returned
    // observation. Callers declare the list first, which makes the observation go first at the end
    // of the test.
    return workspace.notificationCenter().addObserver(
        Platform::Workspace::didActivateApplicationNotification, &Platform::DispatchQueue::main(),
        [&activated](const Platform::Notification& notification) {
            activated.append(
                notification.userInfo.value(Platform::Workspace::applicationKey).value<RunningApplication>());
        });
}

} // namespace

// Qt Test runs initTestCase first and then the slots in the order of their declaration, so the
// entries and xterms exist before any test needs them.
class TestX11Workspace : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void identifiesAnXterm();
    void identifiesAQtWindowByItsProgram();
    void identifiesAQtWindowByTheEntryItNames();
    void postsEachActivationOfAnotherApplication();
    void postsActivationsBetweenOtherPrograms();

private:
    std::optional<RunningApplication> frontmostOnce(X11Workspace& workspace);

    // Holds the written entries and is deleted with the test object, so it has to be a member and
    // not a local of the set-up.
    QTemporaryDir m_applications;
    QStringList m_applicationDirs;
    XtermPeer m_xterm;
    // With a second xterm, focus can pass between two processes without a window of this program
    // taking part.
    XtermPeer m_otherXterm;
};

void TestX11Workspace::initTestCase()
{
    QVERIFY(m_applications.isValid());
    // The subfolder matters: an entry at example/notes.desktop has the identifier "example-notes",
    // with the separator turned into a dash.
    QDir(m_applications.path()).mkpath(u"example"_s);
    // Exec names this very test program, which is how its windows are matched to the entry. The
    // quotes keep a path with spaces in one piece.
    writeEntry(m_applications.filePath(u"example/notes.desktop"_s), u"Notes"_s, u"\"%1\""_s.arg(ownExecutable()));
    // Exec names a different program, so this entry can be found by its identifier but not by the
    // process that owns a window.
    writeEntry(m_applications.filePath(u"org.example.Named.desktop"_s), u"Named"_s, u"/bin/false"_s);
    // The system folder is needed as well, since the entry expected for xterm lies there.
    m_applicationDirs = {m_applications.path(), u"/usr/share/applications"_s};

    QVERIFY(m_xterm.start());
    QVERIFY(m_otherXterm.start());
}

void TestX11Workspace::cleanupTestCase() {}

void TestX11Workspace::identifiesAnXterm()
{
    const auto workspace = X11Workspace::open(m_applicationDirs);
    QVERIFY(workspace);
    QVERIFY(m_xterm.activate());
    // The fallback to an empty application lets the poll go on while nothing is frontmost, where
    // dereferencing the optional would be undefined.
    QTRY_COMPARE_WITH_TIMEOUT(workspace->frontmostApplication().value_or(RunningApplication()).processIdentifier,
                              m_xterm.pid(), 5000);
    const RunningApplication xterm = *workspace->frontmostApplication();
    // These values are those of a Debian installation of xterm: the identifier is the entry's file
    // name without its suffix, and the program lies in /usr/bin.
    QCOMPARE(xterm.bundleIdentifier, u"debian-xterm"_s);
    QCOMPARE(xterm.localizedName, u"XTerm"_s);
    QCOMPARE(xterm.bundleUrl, QUrl::fromLocalFile(u"/usr/share/applications/debian-xterm.desktop"_s));
    QCOMPARE(xterm.executableUrl, QUrl::fromLocalFile(u"/usr/bin/xterm"_s));
}

void TestX11Workspace::identifiesAQtWindowByItsProgram()
{
    const auto workspace = X11Workspace::open(m_applicationDirs);
    QVERIFY(workspace);
    QRasterWindow window;
    window.resize(200, 120);
    window.show();
    window.requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Qt knowing that its window is active does not mean the workspace has noticed it yet, so this
    // waits a second time, on the workspace.
    QTRY_COMPARE_WITH_TIMEOUT(workspace->frontmostApplication().value_or(RunningApplication()).processIdentifier,
                              QCoreApplication::applicationPid(), 5000);
    const RunningApplication own = *workspace->frontmostApplication();
    QCOMPARE(own.bundleIdentifier, u"example-notes"_s);
    QCOMPARE(own.localizedName, u"Notes"_s);
    QCOMPARE(own.bundleUrl, QUrl::fromLocalFile(m_applications.filePath(u"example/notes.desktop"_s)));
    QCOMPARE(own.executableUrl, QUrl::fromLocalFile(ownExecutable()));
    QCOMPARE(own.window, quint32(window.winId())); // what a paste brings back to the front

    // Without an entry the program itself is the identity.
    const auto bare = X11Workspace::open({m_applications.filePath(u"missing"_s)});
    // The folder does not exist, so no entry can match and the path of the program stands in for
    // both the identifier and the bundle URL.
    const RunningApplication unnamed = bare->frontmostApplication().value_or(RunningApplication());
    QCOMPARE(unnamed.bundleIdentifier, ownExecutable());
    QCOMPARE(unnamed.bundleUrl, QUrl::fromLocalFile(ownExecutable()));
}

void TestX11Workspace::identifiesAQtWindowByTheEntryItNames()
{
    const auto workspace = X11Workspace::open(m_applicationDirs);
    QVERIFY(workspace);
    QRasterWindow window;
    window.resize(200, 120);
    window.show();
    window.requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // As a GTK application names its entry; it wins over the entry whose Exec runs this program.
    QCOMPARE(QProcess::execute(u"/usr/bin/xprop"_s,
                               {u"-id"_s, QString::number(window.winId()), u"-f"_s, u"_GTK_APPLICATION_ID"_s, u"8u"_s,
                                u"-set"_s, u"_GTK_APPLICATION_ID"_s, u"org.example.Named"_s}),
             0);
    // Another process sets the property while the window is already active, so the wait is for the
    // identifier; the process id would match before the change is seen.
    QTRY_COMPARE_WITH_TIMEOUT(workspace->frontmostApplication().value_or(RunningApplication()).bundleIdentifier,
                              u"org.example.Named"_s, 5000);
    QCOMPARE(workspace->frontmostApplication()->localizedName, u"Named"_s);
    // The named entry changes the identity shown, while the process is still the one that owns the
    // window.
    QCOMPARE(workspace->frontmostApplication()->processIdentifier, QCoreApplication::applicationPid());
}

void TestX11Workspace::postsEachActivationOfAnotherApplication()
{
    const auto workspace = X11Workspace::open(m_applicationDirs);
    QVERIFY(workspace);
    QList<RunningApplication> activated;
    const auto observation = recordActivations(*workspace, activated);

    QVERIFY(m_xterm.activate());
    // Starting from the xterm makes the first Qt window a change of application and gives the list
    // a known beginning.
    QTRY_VERIFY_WITH_TIMEOUT(
        workspace->frontmostApplication().value_or(RunningApplication()).processIdentifier == m_xterm.pid(), 5000);
    QRasterWindow first;
    QRasterWindow second;
    for (QRasterWindow* window : {&first, &second}) {
        window->resize(150, 100);
        window->show();
        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window));
        // Activations come in with the program's events: each is taken in before the next one happens.
        QTRY_VERIFY_WITH_TIMEOUT(!activated.isEmpty() && activated.last().window == quint32(window->winId()), 5000);
    }
    QVERIFY(m_xterm.activate());
    QTRY_VERIFY_WITH_TIMEOUT(!activated.isEmpty() && activated.last().processIdentifier == m_xterm.pid(), 5000);
    // Gives surplus or late posts time to arrive, so that a duplicate would show up in the
    // comparison below.
    QTest::qWait(200);

    // Each window counts, also two of one application, so a paste can go back to the very window.
    QList<qint64> order;
    QList<quint32> windows;
    for (const RunningApplication& application : std::as_const(activated)) {
        // The opening xterm activation may or may not have been posted, so leading xterm entries
        // are skipped: xterm, own, own, xterm becomes own, own, xterm.
        if (application.processIdentifier == m_xterm.pid() && order.isEmpty())
            continue;
        order.append(application.processIdentifier);
        windows.append(application.window);
    }
    const qint64 own = QCoreApplication::applicationPid();
    // The same process id twice in a row shows that moving between two windows of one program is
    // posted too.
    QCOMPARE(order, (QList<qint64>{own, own, m_xterm.pid()}));
    QCOMPARE(windows.mid(0, 2), (QList<quint32>{quint32(first.winId()), quint32(second.winId())}));
}

void TestX11Workspace::postsActivationsBetweenOtherPrograms()
{
    // Run on xcb, the workspace hears activations with Qt's events; run again on the offscreen platform (its own
    // ctest entry), on a connection and thread of its own.
    const auto workspace = X11Workspace::open(m_applicationDirs);
    QVERIFY(workspace);
    QList<RunningApplication> activated;
    const auto observation = recordActivations(*workspace, activated);
    // Going out and back makes the same xterm appear twice, so a program that was in front before
    // must be posted again.
    for (XtermPeer* xterm : {&m_otherXterm, &m_xterm, &m_otherXterm}) {
        QVERIFY(xterm->activate());
        QTRY_VERIFY_WITH_TIMEOUT(!activated.isEmpty() && activated.last().processIdentifier == xterm->pid(), 5000);
    }
    QList<qint64> order;
    for (const RunningApplication& application : std::as_const(activated))
        order.append(application.processIdentifier);
    if (order.first() != m_otherXterm.pid()) // the first activation may find it in front already
        order.removeFirst();
    QCOMPARE(order, (QList<qint64>{m_otherXterm.pid(), m_xterm.pid(), m_otherXterm.pid()}));
}

// This variant creates a GUI application object, which the raster windows need.
QTEST_MAIN(TestX11Workspace)
#include "TestX11Workspace.moc"
