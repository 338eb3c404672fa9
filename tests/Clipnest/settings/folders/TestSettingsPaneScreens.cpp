// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/exchange/CloudDriveManager.h"
#include "Clipnest/model/AppGroupStore.h"
#include "Clipnest/model/Database.h"
#include "Clipnest/model/FolderLoader.h"
#include "Clipnest/model/Store.h"
#include "Clipnest/settings/RouteView.h"
#include "Platform/cloud/CloudAccount.h"
#include "Platform/cloud/CloudSyncMonitor.h"
#include "Platform/store/Context.h"
#include "support/Catalogue.h"
#include "support/ScreenshotFixture.h"
#include "support/StoreFixture.h"

#include <QApplication>
#include <QDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest;

/// The collections pane and the sync pane as the settings window builds them, in a light and a dark palette,
/// saved beside the test program for a person to look at.
class TestSettingsPaneScreens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void collectionsAndSync_data();
    void collectionsAndSync();
};

void TestSettingsPaneScreens::initTestCase()
{
    QVERIFY(ScreenshotFixture::setUp());
}

// Supplies the data rows: QTest runs collectionsAndSync once for each, with the row's dark value
// and its tag, which ends up in the file name.
void TestSettingsPaneScreens::collectionsAndSync_data()
{
    ScreenshotFixture::lightAndDarkRows();
}

// Fills a store with three collections, gives sync a folder and a finished run of phases, then
// saves one picture of each pane for the current palette.
void TestSettingsPaneScreens::collectionsAndSync()
{
    QFETCH(bool, dark);
    ScreenshotFixture::usePalette(dark);

    StoreFixture data;
    Database& database = data.database;
    const auto context = database.backgroundContext();
    context->performAndWait([&] {
        (void)FolderLoader::add(*context, u"Work"_s, u"Blue"_s, u"folder.fill"_s);
        (void)FolderLoader::add(*context, u"Recipes"_s, u"Orange"_s, u"coffee"_s);
        (void)FolderLoader::add(*context, u"Passwords"_s, u"Red"_s, u"lock.fill"_s);
        (void)context->save();
    });
    Store store;
    store.update([](Preference& preference) { preference.enablesSync = true; });
    FolderLoader& folders = *data.folders;
    data.loadFolders();
    // Waits for the loader to hold all three collections, so the picture cannot show a half-filled
    // list.
    QTRY_COMPARE(folders.folders().size(), 3u);
    // The settings file lies in the fixture's own folder, apart from the user's real settings.
    AppGroupStore group(Toolcrate::UserDefaults(data.folder.root() + u"/group.ini"_s));
    const QString synced = data.folder.root() + u"/Sync"_s;
    QVERIFY(QDir().mkpath(synced));
    Platform::CloudAccount::setFolder(synced);
    // The check reads the account's folder whenever it is called, so it follows later changes to
    // that setting.
    CloudDriveManager drive([] { return Platform::CloudAccount::folder().has_value(); });
    const QDateTime at = QDateTime::currentDateTimeUtc();
    auto& monitor = Platform::CloudSyncMonitor::shared();
    // The monitor is shared by the whole process, so it is reset before each row's phases are
    // recorded.
    monitor.reset(true, true);
    for (const auto phase : {Platform::CloudSyncMonitor::Phase::setup, Platform::CloudSyncMonitor::Phase::import,
                             Platform::CloudSyncMonitor::Phase::export_}) {
        monitor.began(phase, at);
        monitor.ended(phase, at.addSecs(1));
    }
    // These are plain pointers to locals declared above the loop; each window dies at the end of
    // its pass, before anything it points to.
    const PaneServices services{.store = &store,
                                .database = &database,
                                .folderLoader = &folders,
                                .appGroupStore = &group,
                                .cloudDriveManager = &drive,
                                .syncMonitor = &monitor};
    for (const Route route : {Route::settingsFolders, Route::settingsSync}) {
        QWidget window;
        window.resize(600, 640);
        auto* pane = RouteView::build(route, services, &window);
        pane->resize(window.size());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Leaves time after exposure for late updates to be painted before the grab.
        QTest::qWait(300);
        QCOMPARE(Catalogue::rawKeys(&window), QStringList());
        const QImage shot = window.grab().toImage();
        const QDir dir(QCoreApplication::applicationDirPath() + u"/screenshots"_s);
        // Creates the directory itself and also succeeds when it already exists, as it does from
        // the second picture on.
        QVERIFY(dir.mkpath(u"."_s));
        // Route key and row tag together keep the pictures of one run from overwriting each other.
        QVERIFY(shot.save(dir.filePath(
            u"%1-%2.png"_s.arg(QString::fromLatin1(routeKey(route)), QString::fromLatin1(QTest::currentDataTag())))));
    }
    // The folder is static state that would outlast this function, so it is cleared here.
    Platform::CloudAccount::setFolder(QString());
}

QTEST_MAIN(TestSettingsPaneScreens)
#include "TestSettingsPaneScreens.moc"
