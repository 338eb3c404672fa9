// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/exchange/CloudDriveManager.h"
#include "Clipnest/model/AppGroupStore.h"
#include "Clipnest/model/Database.h"
#include "Clipnest/model/Store.h"
#include "Clipnest/settings/SyncDetailView.h"
#include "Clipnest/settings/SyncSettingsView.h"
#include "Platform/base/DispatchQueue.h"
#include "Platform/base/NotificationCenter.h"
#include "Platform/cloud/CloudAccount.h"
#include "Platform/cloud/CloudSync.h"
#include "Platform/cloud/CloudSyncMonitor.h"
#include "support/Catalogue.h"
#include "support/StoreFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <atomic>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using namespace Clipnest;
using Monitor = Platform::CloudSyncMonitor;

// Checks the sync settings from the switch down to the status rows. The first two tests use Pane,
// a complete settings view on its own stores, where a manual clock or a prepared answer can stand
// in for waiting and for the folder dialog. The others call SyncDetailView directly, with a
// monitor fed by hand or through its static functions.
class TestSyncSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(Catalogue::installEnglish()); }
    void threeTogglesWithinTheWaitRebuildOnce();
    void picturesOptionFollowsTheChosenFolder();
    void accountSubtitles_data();
    void accountSubtitles();
    void statusRowsAndFooterFollowTheMonitor();
    void syncNowAsksForAPassEachTime();
};

namespace
{

// Members are built from top to bottom and destroyed in reverse. The view comes last because it
// holds on to the others, so it is also the first to go.
struct Pane
{
    explicit Pane(Database::Options options = {}) : data(withSetting(std::move(options))) {}

    Database::Options withSetting(Database::Options options)
    {
        // Runs while data is being built, before store exists. The lambda therefore captures this
        // and reads the setting when called, which also ties it to this Pane's address: a Pane
        // must not be copied or moved.
        options.enablesSync = [this] { return store.preference().enablesSync; };
        return options;
    }

    StoreFixture data;
    const TestDataFolder& folder = data.folder;
    Store store;
    Database& database = data.database;
    AppGroupStore appGroup{Toolcrate::UserDefaults(folder.root() + u"/group.ini"_s)};
    // Asks for the folder on each call, so a folder chosen later in a test counts.
    CloudDriveManager drive{[] { return Platform::CloudAccount::folder().has_value(); }};
    Monitor monitor;
    // What the folder dialog would return; empty stands for a cancelled choice. The view's
    // chooseFolder reads it at the moment of the click, so a test can change it between clicks.
    std::optional<QString> answer;
    SyncSettingsView view{{.store = store,
                           .database = database,
                           .appGroupStore = appGroup,
                           .cloudDriveManager = drive,
                           .monitor = monitor,
                           .chooseFolder = [this](QWidget*, const QString&) { return answer; }}};
};

} // namespace

void TestSyncSettings::threeTogglesWithinTheWaitRebuildOnce()
{
    // Time on this queue moves only through advanceClock(), so five seconds of waiting cost none.
    // Declared before the pane, which keeps a raw pointer to it.
    const auto clock = Platform::DispatchQueue::withManualClock(u"TestSyncSettings.debounce"_s);
    Pane pane({.toggleSyncDelay = 5s, .debounceQueue = clock.get()});
    // Atomic, so the counts hold whichever thread the observer runs on.
    std::atomic<int> rebuilds = 0;
    std::atomic<bool> rebuiltWith = false;
    // Declared after the pane and the counters its lambda refers to, so it goes before them.
    const auto observation = Platform::NotificationCenter::defaultCenter().addObserver(
        Database::didToggleSync, nullptr, [&](const Platform::Notification&) {
            ++rebuilds;
            rebuiltWith = pane.database.mirror() != nullptr;
        });
    pane.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane.view));
    // Sync off: only the switch and the folder.
    QVERIFY(!pane.view.cloudDriveSwitch()->isVisible());
    QVERIFY(!pane.view.detail()->isVisible());
    QCOMPARE(Catalogue::rawKeys(&pane.view), QStringList());

    pane.view.syncSwitch()->click();
    QVERIFY(pane.store.preference().enablesSync); // written at once
    QVERIFY(pane.view.cloudDriveSwitch()->isVisible());
    QVERIFY(pane.view.detail()->isVisible());
    // The switch changes at 0 s, 1 s and 3 s, and each change starts the 5 s wait again.
    clock->advanceClock(1s);
    pane.view.syncSwitch()->click();
    QVERIFY(!pane.store.preference().enablesSync);
    QVERIFY(!pane.view.detail()->isVisible());
    clock->advanceClock(2s);
    pane.view.syncSwitch()->click();
    // Now at 7.9 s. Waits left over from the first two changes would have ended at 5 s and 6 s, so
    // the count of 0 shows that they were dropped.
    clock->advanceClock(4900ms);
    QCOMPARE(rebuilds.load(), 0);
    QVERIFY(!pane.database.mirror());
    // Now at 8.1 s, just past 3 + 5 = 8 s. The count is read at once, so the rebuild must have run
    // inside advanceClock().
    clock->advanceClock(200ms);
    QCOMPARE(rebuilds.load(), 1);
    // With the third change's value: the store now has its mirror.
    QVERIFY(rebuiltWith.load());
    // Long enough for another full wait, to show that nothing else was queued.
    clock->advanceClock(10s);
    QCOMPARE(rebuilds.load(), 1);
}

void TestSyncSettings::picturesOptionFollowsTheChosenFolder()
{
    Pane pane;
    // Changed through the store, not the switch: the view already exists and has to show the
    // setting.
    pane.store.update([](Preference& preference) { preference.enablesSync = true; });
    pane.view.show();
    // The folder is held outside the pane, so this relies on no earlier test leaving one behind.
    QVERIFY(!Platform::CloudAccount::folder());
    QVERIFY(pane.view.cloudDriveSwitch()->isVisible());
    QVERIFY(!pane.view.cloudDriveSwitch()->isEnabled());
    // While the option is disabled a hint says why; it empties once a folder is chosen.
    QVERIFY(!pane.view.cloudDriveHint()->text().isEmpty());

    // A cancelled choice changes nothing.
    pane.view.chooseButton()->click();
    QVERIFY(!Platform::CloudAccount::folder());
    // The same button now gets an answer; the view reads it on the next click.
    pane.answer = pane.folder.root();
    pane.view.chooseButton()->click();
    QCOMPARE(Platform::CloudAccount::folder(), std::optional(pane.folder.root()));
    QVERIFY(pane.view.folderLabel()->text().contains(pane.folder.root()));
    QVERIFY(pane.view.cloudDriveSwitch()->isEnabled());
    QVERIFY(pane.view.cloudDriveHint()->text().isEmpty());

    pane.view.cloudDriveSwitch()->click();
    QVERIFY(pane.appGroup.useCloudDrive());
    // Sync off hides the option and keeps its value.
    pane.view.syncSwitch()->click();
    QVERIFY(!pane.view.cloudDriveSwitch()->isVisible());
    QVERIFY(pane.appGroup.useCloudDrive());
    pane.view.syncSwitch()->click();
    // Sync is on again and the option is back with the value kept while it was hidden.
    QVERIFY(pane.view.cloudDriveSwitch()->isChecked());
    // The chosen folder outlives the pane, so it is set back here for the tests that follow.
    Platform::CloudAccount::setFolder(QString());
}

void TestSyncSettings::accountSubtitles_data()
{
    using Status = SyncDetailView::AccountStatus;
    QTest::addColumn<Status>("status");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("subtitle");
    QTest::addColumn<SyncDetailView::Indicator>("indicator");
    const QString hint = u"Choose a sync folder that this user can read and write."_s;
    // A usable folder gives a single line, without the hint.
    QTest::newRow("available") << Status::available << QString() << u"The sync folder is available."_s
                               << SyncDetailView::Indicator::success;
    QTest::newRow("restricted, two lines")
        << Status::restricted << QString() << u"The sync folder can’t be read or written.\n"_s + hint
        << SyncDetailView::Indicator::failure;
    // Shows the order of the lines: the state, then the query's error, then the hint. With no
    // error, as in the row before, that line is left out and not kept blank.
    QTest::newRow("no account, with the query's error")
        << Status::noAccount << u"Folder gone"_s << u"No sync folder is chosen.\nFolder gone\n"_s + hint
        << SyncDetailView::Indicator::failure;
    // Not yet a failure, so neither the hint nor the failure indicator appears.
    QTest::newRow("not known yet") << Status::couldNotDetermine << QString()
                                   << u"The state of the sync folder can’t be determined."_s
                                   << SyncDetailView::Indicator::unknown;
}

void TestSyncSettings::accountSubtitles()
{
    QFETCH(SyncDetailView::AccountStatus, status);
    QFETCH(QString, error);
    QFETCH(QString, subtitle);
    QFETCH(SyncDetailView::Indicator, indicator);
    // Both are static, so the texts are checked without a view or a monitor.
    QCOMPARE(SyncDetailView::accountSubtitle(status, error), subtitle);
    QCOMPARE(SyncDetailView::accountIndicator(status), indicator);
}

void TestSyncSettings::statusRowsAndFooterFollowTheMonitor()
{
    Monitor monitor;
    // The callback answers for the account until the monitor has something to report.
    SyncDetailView view(monitor, {}, [] { return SyncDetailView::AccountStatus::noAccount; });
    view.show();
    QCOMPARE(view.accountStatus(), SyncDetailView::AccountStatus::noAccount);
    QStringList titles;
    for (const SyncDetailView::Row& row : view.rows())
        titles << row.title;
    // Five rows at first; the row for the last sync joins them after a pass has ended in failure.
    QCOMPARE(titles, (QStringList{u"Network"_s, u"Sync Folder"_s, u"Setup"_s, u"Import"_s, u"Export"_s}));
    QVERIFY(view.footerLines().isEmpty());

    const QDateTime at = QDateTime::currentDateTimeUtc();
    // The times are passed in, not taken from the clock: the import runs from 0 to 2 s, the export
    // from 2 to 3 s.
    monitor.reset(true, true);
    monitor.began(Monitor::Phase::import, at);
    monitor.ended(Monitor::Phase::import, at.addSecs(2));
    monitor.began(Monitor::Phase::export_, at.addSecs(2));
    // Index 4 is Export and 3 is Import, as listed above. The wait is on the later event, so the
    // import's result can then be read directly.
    QTRY_COMPARE(view.rows().at(4).indicator, SyncDetailView::Indicator::progress);
    QCOMPARE(view.rows().at(3).indicator, SyncDetailView::Indicator::success);
    // The observer's account now counts.
    QCOMPARE(view.accountStatus(), SyncDetailView::AccountStatus::available);
    QCOMPARE(view.footerLines().size(), 1);
    QVERIFY(view.footerLines().first().startsWith(u"Merged at "_s));

    // An error text makes the end a failure, and the row shows that text as its subtitle.
    monitor.ended(Monitor::Phase::export_, at.addSecs(3), u"The folder is read-only."_s);
    QTRY_COMPARE(view.rows().at(4).indicator, SyncDetailView::Indicator::failure);
    QCOMPARE(view.rows().at(4).subtitle, u"The folder is read-only."_s);
    QCOMPARE(view.rows().last().title, u"Last Sync"_s);
    QCOMPARE(view.rows().last().indicator, SyncDetailView::Indicator::failure);
    QCOMPARE(Catalogue::rawKeys(&view), QStringList());
}

void TestSyncSettings::syncNowAsksForAPassEachTime()
{
    Monitor monitor;
    int runs = 0;
    // The empty last argument leaves the view without an account query; this test concerns only
    // the button.
    SyncDetailView view(monitor, [&runs] { ++runs; }, {});
    std::atomic<int> requests = 0;
    const auto observation = Platform::NotificationCenter::defaultCenter().addObserver(
        Platform::CloudSync::syncRequest, nullptr, [&](const Platform::Notification&) { ++requests; });
    view.show();
    view.syncNowButton()->click();
    // Busy at once, without waiting for any pass to answer.
    QVERIFY(view.isSyncing());
    QTest::qWait(500);
    // The button still works while busy: both the notification and the callback must count two.
    view.syncNowButton()->click();
    QCOMPARE(requests.load(), 2);
    QCOMPARE(runs, 2);
    QVERIFY(view.isSyncing());
    // The first press's reset ends the busy state.
    QTRY_VERIFY_WITH_TIMEOUT(!view.isSyncing(), 3000);
}

QTEST_MAIN(TestSyncSettings)
#include "TestSyncSettings.moc"
