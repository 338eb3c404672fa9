// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/capture/FrontmostService.h"
#include "Clipnest/model/ClipboardApp.h"
#include "Platform/workspace/X11Workspace.h"
#include "support/XtermPeer.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRasterWindow>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using Clipnest::FrontmostService;
using Platform::RunningApplication;

/// The frontmost application as the paste and the poll see it, with an xterm as the other application.
class TestX11FrontmostService : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void keepsTheApplicationTheUserCameFrom();

private:
    XtermPeer m_xterm;
};

void TestX11FrontmostService::initTestCase()
{
    // Started once for the whole class. If this fails, Qt Test skips the test functions, which
    // could not work without the xterm.
    QVERIFY(m_xterm.start());
}

void TestX11FrontmostService::cleanupTestCase() {}

void TestX11FrontmostService::keepsTheApplicationTheUserCameFrom()
{
    // The service gets a bare pointer to this workspace, so the workspace is declared first and
    // destroyed last.
    const std::unique_ptr<Platform::X11Workspace> workspace = Platform::X11Workspace::open();
    QVERIFY(workspace);
    FrontmostService service(workspace.get());
    service.start();

    QVERIFY(m_xterm.activate());
    // With no frontmost application this reads the process identifier of a default-constructed
    // value, so the polling below can simply compare again.
    const auto frontmostPid = [&] { return service.frontmostApp().value_or(RunningApplication()).processIdentifier; };
    // The window manager handles the activation on its own time, so the test polls for up to five
    // seconds.
    QTRY_COMPARE_WITH_TIMEOUT(frontmostPid(), m_xterm.pid(), 5000);
    const std::optional<RunningApplication> xterm = service.currentApplication();
    QVERIFY(xterm);
    QCOMPARE(xterm->bundleIdentifier, u"debian-xterm"_s);
    QCOMPARE(xterm->localizedName, u"XTerm"_s);
    const std::optional<Clipnest::ClipboardApp> source = service.currentApp();
    QVERIFY(source);
    QCOMPARE(source->name, u"XTerm"_s);
    QCOMPARE(source->bundleId, u"debian-xterm"_s);
    QCOMPARE(source->bundleUrl, QUrl::fromLocalFile(u"/usr/share/applications/debian-xterm.desktop"_s));
    QCOMPARE(source->objectId, std::nullopt);

    // Our own window in front: the paste still goes to the xterm, and nothing copied now has a source.
    QRasterWindow own;
    own.resize(160, 100);
    own.show();
    own.requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(&own));
    // The two answers part here: currentApplication() becomes empty for our own window, while
    // frontmostApp() still gives the xterm.
    QTRY_VERIFY_WITH_TIMEOUT(!service.currentApplication(), 5000);
    QCOMPARE(service.currentApp(), std::nullopt);
    QCOMPARE(frontmostPid(), m_xterm.pid());

    // Returning to the xterm must fill the current application again, so the empty answer was not
    // final.
    QVERIFY(m_xterm.activate());
    QTRY_VERIFY_WITH_TIMEOUT(service.currentApplication().has_value(), 5000);
    QCOMPARE(service.currentApplication()->processIdentifier, m_xterm.pid());
}

// QRasterWindow needs a GUI application, which this main creates.
QTEST_MAIN(TestX11FrontmostService)
#include "TestX11FrontmostService.moc"
