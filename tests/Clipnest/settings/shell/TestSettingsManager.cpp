// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/model/AppGroupStore.h"
#include "Clipnest/model/Store.h"
#include "Clipnest/settings/GeneralSettingsView.h"
#include "Clipnest/settings/SettingsManager.h"
#include "Toolcrate/interface/NothingView.h"
#include "Toolcrate/interface/Screens.h"
#include "Toolcrate/interface/WindowFrame.h"
#include "support/Catalogue.h"
#include "support/ScreenshotFixture.h"
#include "support/TestDataFolder.h"

#include <QCheckBox>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using Clipnest::Route;
using Clipnest::SettingsManager;

// Drives SettingsManager and its window through opening, closing and reopening, and checks the
// pane shown, the placement, the kept frame and the delayed save. Store and AppGroupStore are
// created in initTestCase, installed as shared instances and lent to the managers through panes().
// The tests that need a manager build their own over an ini file in a temporary folder, so a frame
// kept by one test cannot reach another. frameIsMovedOntoAScreen needs no window: it hands plain
// rectangles to WindowFrame::onScreen.
class TestSettingsManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void opensOnTheGivenRoute();
    void savesScreenshots_data();
    void savesScreenshots();
    void savesOnceASecondAfterTheLastClose();
    void keptFrameComesBackOnAPresentScreen();
    void frameIsMovedOntoAScreen_data();
    void frameIsMovedOntoAScreen();

private:
    // Lends raw pointers, so a manager built from this must go before the stores do. The managers
    // here are locals of the tests and end well before cleanupTestCase.
    Clipnest::PaneServices panes() const { return {.store = m_store.get(), .appGroupStore = m_suite.get()}; }

    // Declared first and so destroyed last: the group file of m_suite lies in this folder.
    std::unique_ptr<TestDataFolder> m_folder;
    std::unique_ptr<Clipnest::Store> m_store;
    std::unique_ptr<Clipnest::AppGroupStore> m_suite;
};

void TestSettingsManager::initTestCase()
{
    // Before any window is built, since the tests compare English titles and look for keys left
    // untranslated.
    QVERIFY(Catalogue::installEnglish());
    // What the general pane edits.
    m_folder = std::make_unique<TestDataFolder>();
    m_store = std::make_unique<Clipnest::Store>();
    Clipnest::Store::install(m_store.get());
    m_suite = std::make_unique<Clipnest::AppGroupStore>(Toolcrate::UserDefaults(m_folder->root() + u"/group.conf"_s));
    Clipnest::AppGroupStore::install(m_suite.get());
}

void TestSettingsManager::cleanupTestCase()
{
    // The installed pointers are taken back while both stores still live; the unique_ptr members
    // free them later, with the test object.
    Clipnest::AppGroupStore::install(nullptr);
    Clipnest::Store::install(nullptr);
}

void TestSettingsManager::opensOnTheGivenRoute()
{
    // Declared before the manager, so the folder is still there when the manager is destroyed.
    QTemporaryDir folder;
    SettingsManager manager({}, folder.filePath(u"defaults.ini"_s), panes());
    // Building the manager creates no window, yet the route already reads as general.
    QVERIFY(!manager.window());
    QCOMPARE(manager.route(), Route::settingsGeneral);

    manager.open(Route::settingsFolders);
    Clipnest::SettingsWindow* window = manager.window();
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(manager.route(), Route::settingsFolders);
    QCOMPARE(window->windowTitle(), u"Clipnest"_s);
    QVERIFY(window->windowFlags() & Qt::WindowStaysOnTopHint);
    // Until its pane lands a route shows the empty state, titled with the pane's name.
    auto* empty = qobject_cast<Toolcrate::NothingView*>(window->pane());
    QVERIFY(empty);
    QCOMPARE(empty->objectName(), u"settingsFolders"_s);
    QCOMPARE(empty->title(), u"Collections"_s);
    QCOMPARE(Catalogue::rawKeys(window), QStringList());

    // Opening while open switches the pane in the same window and centres it again.
    window->move(0, 0);
    // The move to the corner is what makes the centring visible: a window left where the first
    // open put it would pass without being centred again.
    manager.open(Route::settingsGeneral);
    QCOMPARE(manager.window(), window);
    QCOMPARE(window->pane()->objectName(), u"settingsGeneral"_s);
    QVERIFY(qobject_cast<Clipnest::GeneralSettingsView*>(window->pane()));
    // The window manager's frame is counted: the frame is what sits in the middle (within the rounding of a
    // frame the platform reports only once the window is shown).
    const QSize framed = window->size().grownBy(Toolcrate::Screens::frameMargins(*window));
    // The offset is summed over both axes: (2, -2) gives 4 and passes, (3, 2) gives 5 and fails.
    const QPoint offCentre = QRect(window->pos(), framed).center() - window->screen()->availableGeometry().center();
    QVERIFY2(offCentre.manhattanLength() <= 4, qPrintable(u"%1,%2"_s.arg(offCentre.x()).arg(offCentre.y())));
    // No event loop runs between the switch and this check, so the old empty pane must have left
    // the window's object tree by the time open() returned.
    QCOMPARE(window->findChildren<Toolcrate::NothingView*>().size(), 0);
    QCOMPARE(Catalogue::rawKeys(window), QStringList());

    // A control of the pane shown in the window changes the settings the program reads.
    auto* caseSensitive = window->pane()->findChild<QCheckBox*>(u"settings.useCaseSensitive"_s);
    QVERIFY(caseSensitive);
    caseSensitive->click();
    // Read straight after the click, so the write may not be deferred. A click toggles, so this
    // also relies on the setting starting off.
    QVERIFY(m_store->preference().usesCaseSensitiveWhenSearch);
}

void TestSettingsManager::savesScreenshots_data()
{
    ScreenshotFixture::lightAndDarkRows();
}

/// The window on its first pane, saved beside the test program for a person to look at.
void TestSettingsManager::savesScreenshots()
{
    QFETCH(bool, dark);
    // Set before the window exists, so that its widgets are built with the row's palette.
    ScreenshotFixture::usePalette(dark);
    QTemporaryDir folder;
    SettingsManager manager({}, folder.filePath(u"defaults.ini"_s), panes());
    manager.open(Route::settingsGeneral);
    QVERIFY(QTest::qWaitForWindowExposed(manager.window()));
    const QImage shot = manager.window()->grab().toImage();
    // The row's tag is part of the name, which keeps one row from overwriting another's picture.
    const QString name = u"settings-window-%1.png"_s.arg(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(shot.save(QDir(QStringLiteral(QT_TESTCASE_BUILDDIR)).filePath(name)));
    manager.window()->close();
    ScreenshotFixture::usePalette(false);
}

void TestSettingsManager::savesOnceASecondAfterTheLastClose()
{
    QTemporaryDir folder;
    int saves = 0;
    // The callback counts into a local declared before the manager, so the counter outlives
    // whatever may still call it.
    SettingsManager manager([&saves] { ++saves; }, folder.filePath(u"defaults.ini"_s), panes());
    manager.open(Route::settingsGeneral);
    manager.window()->close();
    // Reopens at once, while the save from the first close is still pending. Two closes must end
    // in one save.
    manager.open(Route::settingsGeneral);
    manager.window()->close();
    // Half a second after the last close nothing may be saved yet; the save then has 3 s to
    // arrive, and a further 1.2 s would show a second one left over from the first close.
    QTest::qWait(500);
    QCOMPARE(saves, 0);
    QTRY_COMPARE_WITH_TIMEOUT(saves, 1, 3000);
    QTest::qWait(1200);
    QCOMPARE(saves, 1);
}

void TestSettingsManager::keptFrameComesBackOnAPresentScreen()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"defaults.ini"_s);
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    // The content's smallest size (two fixed columns, the shortest pane) fills the offscreen screen's width.
    {
        // The inner scope destroys this manager before the next one is built, so the second can
        // only learn the frame from the file.
        SettingsManager manager({}, path, panes());
        manager.open(Route::settingsGeneral);
        manager.window()->resize(800, 550);
        manager.window()->move(room.topLeft() + QPoint(0, 20));
        manager.window()->close();
        // QSettings objects on the same file in one process see each other's changes, so no sync
        // is needed before reading.
        QCOMPARE(QSettings(path, QSettings::IniFormat).value(u"Clipnest.SettingsWindow"_s).toRect(),
                 QRect(room.topLeft() + QPoint(0, 20), QSize(800, 550)));
    }
    {
        SettingsManager manager({}, path, panes());
        manager.open(Route::settingsGeneral);
        QCOMPARE(manager.window()->size(), QSize(800, 550));
        QCOMPARE(manager.window()->pos(), room.topLeft() + QPoint(0, 20));
        manager.window()->close();
    }
    // A frame kept on a screen that is gone comes back on this one.
    QSettings(path, QSettings::IniFormat).setValue(u"Clipnest.SettingsWindow"_s, QRect(5000, 4000, 800, 550));
    // The temporary QSettings above is destroyed at the end of its statement, so the planted frame
    // is in place before this manager reads it.
    SettingsManager manager({}, path, panes());
    manager.open(Route::settingsGeneral);
    // The whole window must lie inside the screen, not just a corner of it.
    QVERIFY(room.contains(QRect(manager.window()->pos(), manager.window()->size())));
}

void TestSettingsManager::frameIsMovedOntoAScreen_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("expected");
    // Already inside the first screen, so it must come back untouched.
    QTest::newRow("on screen") << QRect(100, 100, 300, 200) << QRect(100, 100, 300, 200);
    // The bottom would be at 700 + 200 = 900, 100 below the first screen's 800, so y goes from 700
    // to 600.
    QTest::newRow("off the bottom") << QRect(100, 700, 300, 200) << QRect(100, 600, 300, 200);
    // Touches neither screen: it goes to the first one's top left corner and keeps its size.
    QTest::newRow("nowhere") << QRect(-5000, -5000, 300, 200) << QRect(0, 0, 300, 200);
    // Cut to 1280 by 800 and moved to the origin. The first screen wins because it holds 1230 by
    // 750 of the frame, against 770 by 1000 on the second.
    QTest::newRow("larger than the screen") << QRect(50, 50, 2000, 1000) << QRect(0, 0, 1280, 800);
    // Spans x from 1250 to 1550: 30 pixels on the first screen and 270 on the second, so it moves
    // right to 1280.
    QTest::newRow("mostly on the second") << QRect(1250, 10, 300, 200) << QRect(1280, 10, 300, 200);
}

void TestSettingsManager::frameIsMovedOntoAScreen()
{
    QFETCH(QRect, frame);
    QFETCH(QRect, expected);
    // The screens are passed in, so the result does not depend on the display the test runs on.
    QCOMPARE(Toolcrate::WindowFrame::onScreen(frame, {QRect(0, 0, 1280, 800), QRect(1280, 0, 1920, 1080)}), expected);
}

QTEST_MAIN(TestSettingsManager)
#include "TestSettingsManager.moc"
