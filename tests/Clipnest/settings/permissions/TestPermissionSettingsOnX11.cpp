// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/model/AppGroupStore.h"
#include "Clipnest/model/Store.h"
#include "Clipnest/settings/PermissionSettingsView.h"
#include "Clipnest/settings/RequestPermissionView.h"
#include "Clipnest/settings/SettingsManager.h"
#include "Clipnest/settings/SettingsView.h"
#include "Clipnest/settings/WindowPresenter.h"
#include "Platform/events/X11SyntheticKeyboard.h"
#include "support/Catalogue.h"
#include "support/ScreenshotFixture.h"
#include "support/TestDataFolder.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest;
using XTest = Platform::X11SyntheticKeyboard::XTest;

// Checks the permissions pane on an X11 session in two ways: inside the full settings window with
// checks made for the running session, and alone with a hand-made check whose answer changes. In
// the first, the keyboard's isTrusted() feeds the pane through a callback, and the data rows
// choose whether XTest is used or ignored. The stores are installed once for the whole class and
// withdrawn after the last test.
class TestPermissionSettingsOnX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void paneShowsTheSessionsRealState_data();
    void paneShowsTheSessionsRealState();
    void grantGivenMeanwhileShowsOnReturn();

private:
    // The settings window opens its other panes over the program's settings.
    std::unique_ptr<TestDataFolder> m_folder;
    std::unique_ptr<Store> m_store;
    std::unique_ptr<AppGroupStore> m_suite;
};

void TestPermissionSettingsOnX11::initTestCase()
{
    QVERIFY(Catalogue::installEnglish());
    m_folder = std::make_unique<TestDataFolder>();
    m_store = std::make_unique<Store>();
    Store::install(m_store.get());
    // The group settings are kept in a file inside the temporary folder, so the test does not
    // write to the user's own.
    m_suite = std::make_unique<AppGroupStore>(Toolcrate::UserDefaults(m_folder->root() + u"/group.conf"_s));
    AppGroupStore::install(m_suite.get());
}

// The globals are cleared while the stores still exist; the stores themselves go later, with the
// test object.
void TestPermissionSettingsOnX11::cleanupTestCase()
{
    AppGroupStore::install(nullptr);
    Store::install(nullptr);
}

namespace
{

// A missing row, a missing control and a hidden control all give false. The checks that expect
// true are the ones that prove the object names right.
bool isShown(const QWidget* pane, const char* row, const char* control)
{
    const auto* controls = pane->findChild<QWidget*>(QString::fromLatin1(row));
    const auto* widget = controls ? controls->findChild<QWidget*>(QString::fromLatin1(control)) : nullptr;
    return widget && widget->isVisible();
}

} // namespace

// The palette changes along with XTest instead of being crossed with it, so two rows cover both
// values of each. The enum travels as an int and is cast back in the test.
void TestPermissionSettingsOnX11::paneShowsTheSessionsRealState_data()
{
    QTest::addColumn<int>("xtest");
    QTest::addColumn<bool>("dark");
    QTest::newRow("xtest-light") << int(XTest::useIfPresent) << false;
    QTest::newRow("noxtest-dark") << int(XTest::ignore) << true;
}

void TestPermissionSettingsOnX11::paneShowsTheSessionsRealState()
{
    QFETCH(int, xtest);
    QFETCH(bool, dark);
    ScreenshotFixture::usePalette(dark);
    // The permission check below captures this by reference, so it is declared before the manager
    // and outlives the window that may ask it.
    const auto keyboard = Platform::X11SyntheticKeyboard::open(XTest(xtest));
    QVERIFY(keyboard);
    QTemporaryDir folder;
    WindowPresenter presenter;
    PaneServices services;
    services.permissions = PermissionChecks::ofThisSession([&keyboard] { return keyboard->isTrusted(); });
    // Passed as a plain pointer to the local presenter, which is also declared before the manager
    // and so destroyed after it.
    services.presenter = &presenter;
    SettingsManager manager({}, folder.filePath(u"defaults.ini"_s), services);
    manager.open(Route::settingsPermissions);
    QVERIFY(QTest::qWaitForWindowExposed(manager.window()));
    auto* pane = qobject_cast<PermissionSettingsView*>(manager.window()->pane());
    QVERIFY(pane);

    // Under Xvfb the screen and the clipboard are open to every program; typing needs XTest.
    const bool hasXTest = xtest == int(XTest::useIfPresent);
    QCOMPARE(pane->canAccessibility(), hasXTest);
    QVERIFY(pane->canScreenRecording());
    QVERIFY(pane->canPasteboard());
    // "Granted" and "allow" exclude each other: with XTest the row shows the first, without it the
    // second.
    QCOMPARE(isShown(pane, "accessibility", "granted"), hasXTest);
    QCOMPARE(isShown(pane, "accessibility", "allow"), !hasXTest);
    for (const char* row : {"screenRecording", "pasteFromOtherApps"}) {
        QVERIFY2(isShown(pane, row, "granted"), row);
        QVERIFY2(!isShown(pane, row, "allow"), row);
    }
    for (const char* row : {"accessibility", "screenRecording", "pasteFromOtherApps"})
        QVERIFY2(isShown(pane, row, "info"), row);
    QCOMPARE(Catalogue::rawKeys(manager.window()), QStringList());
    // Taken before "Allow" is clicked, so the picture shows the pane as it first opens.
    const QImage shot = manager.window()->grab().toImage();
    QVERIFY(shot.save(QDir(QStringLiteral(QT_TESTCASE_BUILDDIR))
                          .filePath(u"permissions-%1.png"_s.arg(QString::fromLatin1(QTest::currentDataTag())))));

    if (!hasXTest) {
        // "Allow" opens the how-to; twice leaves one open.
        auto* allow = pane->findChild<QWidget*>(u"accessibility"_s)->findChild<QPushButton*>(u"allow"_s);
        allow->click();
        // A QPointer turns null when its window is destroyed, so the later check can accept either
        // a deleted or a hidden first window.
        QPointer<QWidget> first = presenter.window();
        QVERIFY(first && first->isVisible());
        allow->click();
        QVERIFY(presenter.window() != first.data());
        QTRY_VERIFY(!first || !first->isVisible());
        const auto* howTo = presenter.window()->findChild<RequestPermissionView*>();
        QVERIFY(howTo);
        QCOMPARE(howTo->item().title, qtTrId("requestAccessibility.allow"));
        presenter.window()->close();
    }
    manager.window()->close();
    ScreenshotFixture::usePalette(false);
}

// The check reads a local variable, so changing that variable plays a grant made outside the
// program while the pane is open.
void TestPermissionSettingsOnX11::grantGivenMeanwhileShowsOnReturn()
{
    bool typing = false;
    WindowPresenter presenter;
    PermissionSettingsView pane(
        {.canTypeKeys = [&typing] { return typing; }, .canRecordScreen = {}, .canReadClipboard = {}}, presenter);
    pane.show();
    QVERIFY(!pane.canAccessibility());
    typing = true;
    // Sends Qt's signal by hand in place of a real switch back to the program. The pane has to ask
    // its checks again on this signal, before emit returns.
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    QVERIFY(pane.canAccessibility());
    QVERIFY(isShown(&pane, "accessibility", "granted"));
    QVERIFY(!pane.canScreenRecording()); // a missing check reads as not given
}

QTEST_MAIN(TestPermissionSettingsOnX11)
#include "TestPermissionSettingsOnX11.moc"
