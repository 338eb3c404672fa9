// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/actions/UpdateService.h"
#include "Clipnest/model/AppGroupStore.h"
#include "Clipnest/model/Database.h"
#include "Clipnest/model/Store.h"
#include "Clipnest/settings/GeneralSection.h"
#include "Clipnest/settings/GeneralSettingsView.h"
#include "Clipnest/settings/HistorySection.h"
#include "Clipnest/settings/LoginItem.h"
#include "Clipnest/settings/RouteView.h"
#include "Clipnest/windows/SideWindowController.h"
#include "Toolcrate/foundation/Bundle.h"
#include "support/Catalogue.h"
#include "support/LocalHttpServer.h"
#include "support/ScreenshotFixture.h"
#include "support/StoreFixture.h"
#include "support/StoredClips.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest;

// Works the General settings pane through its controls and checks what reaches the preference
// record, the shared suite, the autostart folder and the clip database. Before each test init()
// builds the services around a new StoreFixture, installs them as the shared instances and shows a
// pane that holds plain pointers to them; cleanup() takes this down from the pane inwards. Tests
// find controls by object name, operate them and compare stored JSON or visible state, or change a
// store directly and expect the controls to follow. A test that needs another pane builds it from
// panes().
class TestGeneralSettingsView : public QObject
{
    Q_OBJECT

private slots:
    // Needed before any pane is built: captions are compared with qtTrId(), which returns the bare
    // id when no catalogue is loaded.
    void initTestCase() { QVERIFY(Catalogue::installEnglish()); }
    void init();
    void cleanup();
    void eachControlWritesItsField_data();
    void eachControlWritesItsField();
    void anOlderRecordShowsTheDefaults();
    void controlsFollowChangesMadeElsewhere();
    void onlyANewEdgeHidesThePinnedSideWindow();
    void launchAtLoginWritesTheAutostartEntry();
    void clearingAsksFirstAndKeepsProtectedClips();
    void checkForUpdatesTellsWhatItFound();
    void versionLineLeavesMissingPartsEmpty();
    void savesScreenshots_data();
    void savesScreenshots();

private:
    // Searches m_view only, so tests with a second pane call findChild() on that one. A missing
    // name gives null after a warning, which tells which control was absent if the caller goes on
    // to use the pointer.
    template <typename T> T* control(const QString& name) const
    {
        T* found = m_view->findChild<T*>(name);
        if (!found)
            qWarning() << "no control" << name;
        return found;
    }
    // Goes through the JSON form and not the struct, so tests see the key names as written and can
    // tell an absent field from one that holds its default.
    QJsonObject stored() const { return QJsonDocument::fromJson(m_store->preference().toJson()).object(); }
    // Lends plain pointers; the fixture's members stay the owners, so a pane must not outlive
    // them. Without an argument the pane gets no update service. The initializers have to keep the
    // order in which PaneServices declares its fields.
    PaneServices panes(UpdateService* updates = nullptr) const
    {
        return {.store = m_store.get(),
                .database = &m_data->database,
                .appGroupStore = m_suite.get(),
                .loginItem = m_loginItem.get(),
                .updates = updates,
                .sideWindow = m_sideWindowController.get()};
    }

    // Declared in the order they are built. Members are destroyed in reverse, so the pane would
    // still go before the services it points to if cleanup() had not reset them.
    std::unique_ptr<StoreFixture> m_data;
    std::unique_ptr<Store> m_store;
    std::unique_ptr<AppGroupStore> m_suite;
    std::unique_ptr<LoginItem> m_loginItem;
    std::unique_ptr<SideWindowController> m_sideWindowController;
    std::unique_ptr<GeneralSettingsView> m_view;
};

// Qt Test runs this before every data row as well as every plain test, so each row starts from a
// new set of services and no row sees what another one changed.
void TestGeneralSettingsView::init()
{
    m_data = std::make_unique<StoreFixture>();
    m_store = std::make_unique<Store>();
    Store::install(m_store.get());
    // The suite's file and the autostart folder below both lie under the fixture's folder, which
    // keeps the test away from the user's own settings and login entries.
    m_suite = std::make_unique<AppGroupStore>(Toolcrate::UserDefaults(m_data->folder.root() + u"/group.conf"_s));
    AppGroupStore::install(m_suite.get());
    m_loginItem = std::make_unique<LoginItem>(m_data->folder.root() + u"/autostart"_s, u"/usr/bin/clipnest"_s);
    LoginItem::install(m_loginItem.get());
    Database::install(&m_data->database);
    m_sideWindowController = std::make_unique<SideWindowController>(*m_store);
    SideWindowController::install(m_sideWindowController.get());
    // Built last, because panes() copies the pointers as they are now; any service created later
    // would reach the pane as null.
    m_view = std::make_unique<GeneralSettingsView>(panes());
    m_view->resize(600, 800);
    m_view->show();
    // isVisible() is true only inside a shown window, and several tests rely on it for rows and
    // buttons.
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
}

// The pane goes first, as it points to all the services. Each shared instance is then cleared
// before its object is deleted, so no global pointer is left dangling, and the controller goes
// before the store it was given by reference.
void TestGeneralSettingsView::cleanup()
{
    m_view.reset();
    SideWindowController::install(nullptr);
    m_sideWindowController.reset();
    Database::install(nullptr);
    LoginItem::install(nullptr);
    m_loginItem.reset();
    AppGroupStore::install(nullptr);
    m_suite.reset();
    Store::install(nullptr);
    m_store.reset();
    m_data.reset();
}

void TestGeneralSettingsView::eachControlWritesItsField_data()
{
    // A switch flips; a picker takes the option at `index`. The stored record must then hold `value` at `key`.
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    // An index of -1 marks a switch. `after` is the state following one click, so it must be the
    // opposite of the default.
    const auto toggle = [](const char* control, const char* key, bool after) {
        QTest::newRow(control) << QString::fromLatin1(control) << -1 << QString::fromLatin1(key) << QVariant(after);
    };
    const auto pick = [](const char* control, int index, const char* key, const QVariant& value) {
        QTest::newRow(control) << QString::fromLatin1(control) << index << QString::fromLatin1(key) << value;
    };
    // The first name is the control's object name, the second the key in the record. Keys with a
    // leading underscore are the optional ones: a default record leaves them out, and they appear
    // once their control has been used.
    toggle("activate", "enablesTracking", false);
    toggle("settings.anchorMainWindow", "anchorsMainWindow", true);
    toggle("settings.showInStatusMenu", "showsInMenuBar", false);
    toggle("settings.confirmBeforeQuit", "_confirmBeforeQuit", true);
    toggle("settings.playSoundWhenCopy", "playsSoundWhenCopy", false);
    // Options are counted from zero, so a picker whose entries are reordered needs a new index
    // here.
    pick("sound", 3, "_sound", u"shutter"_s);
    toggle("settings.animateStatusBarIcon", "animatesStatusItemWhenCopy", false);
    toggle("settings.hideSideWindowAfterCopy", "hidesSideWindowAfterCopy", false);
    toggle("settings.hideSideWindowAfterPaste", "hidesSideWindowAfterPaste", false);
    toggle("doubleTap", "_doubleTap", false);
    pick("settings.doubleClickTo", 3, "_doubleTapTo", u"pasteRaw"_s);
    pick("settings.useCommandNumberTo", 2, "cmdNumberAction", u"paste"_s);
    pick("appearance", 2, "_appearance", u"dark"_s);
    toggle("settings.focusNewClip", "_focusLatestItemWhenOpen", false);
    toggle("settings.focusRecentClip", "_focusRecentCopy", true);
    toggle("settings.showMenuButton", "_showMenuButton", false);
    // This row and the next take the first and the last of the six sizes, 10 and 1000, and show
    // that the two lists are stored under separate keys.
    pick("settings.itemsPerPage", 0, "fetchLimit", 10);
    pick("settings.displayItems", 5, "fetchLimitCompact", 1000);
    toggle("settings.skipTrashBin", "_skipTrashBin", false);
    toggle("previewsLink", "_previewsLink", false);
    toggle("settings.useCaseSensitive", "usesCaseSensitiveWhenSearch", true);
    pick("settings.keepHistory", 1, "keepPeriod", u"week"_s);
}

void TestGeneralSettingsView::eachControlWritesItsField()
{
    QFETCH(QString, control);
    QFETCH(int, index);
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    const Preference before = m_store->preference();
    if (index < 0) {
        auto* toggle = this->control<QCheckBox>(control);
        QVERIFY(toggle);
        // Makes sure that the click changes something: for "activate" the expected value is false,
        // so the switch has to start checked.
        QCOMPARE(toggle->isChecked(), !value.toBool());
        toggle->click();
    } else {
        auto* picker = this->control<QComboBox>(control);
        QVERIFY(picker);
        picker->setCurrentIndex(index);
        // setCurrentIndex() does not emit activated(), which Qt reserves for a choice made by the
        // user, so the test emits it to act as one.
        emit picker->activated(index);
    }
    // Numbers leave JSON in another type than the int in the table; QVariant compares them by
    // value, so 10 still matches.
    QCOMPARE(stored().value(key).toVariant(), value);
    // Nothing else moved.
    QJsonObject others = stored();
    QJsonObject earlier = QJsonDocument::fromJson(before.toJson()).object();
    // The key is taken out of both sides because an optional field may be missing from the earlier
    // record; removing an absent key does nothing. All that remains must be equal.
    others.remove(key);
    earlier.remove(key);
    QCOMPARE(others, earlier);
}

void TestGeneralSettingsView::anOlderRecordShowsTheDefaults()
{
    // A record from before the optional fields existed carries none of them.
    Preference older = Preference::defaults();
    // Moves two controls off their defaults first. Otherwise the checks below would also pass if
    // the pane ignored the older record and still showed its first state.
    older._doubleTap = false;
    older._sound = Preference::Sound::coin;
    m_store->setPreference(older);
    QJsonObject json = QJsonDocument::fromJson(Preference::defaults().toJson()).object();
    for (const QString& key : json.keys())
        QVERIFY2(!key.startsWith(u'_'), qPrintable(key));
    // Takes the same path as a record read from storage, from bytes to JSON to Preference, so the
    // missing keys are really missing and not set to a default.
    const auto record = Preference::fromJson(QJsonDocument(json).toJson());
    QVERIFY(record);
    m_store->setPreference(*record);

    QVERIFY(control<QCheckBox>(u"doubleTap"_s)->isChecked());
    QCOMPARE(control<QComboBox>(u"settings.doubleClickTo"_s)->currentText(), qtTrId("copy"));
    QCOMPARE(control<QComboBox>(u"sound"_s)->currentText(), qtTrId("sound.tick"));
    QCOMPARE(control<QComboBox>(u"appearance"_s)->currentText(), qtTrId("appearance.system"));
    QVERIFY(control<QCheckBox>(u"settings.focusNewClip"_s)->isChecked());
    QVERIFY(!control<QCheckBox>(u"settings.focusRecentClip"_s)->isChecked());
    QVERIFY(control<QCheckBox>(u"settings.showMenuButton"_s)->isChecked());
    QVERIFY(control<QCheckBox>(u"settings.skipTrashBin"_s)->isChecked());
    QVERIFY(control<QCheckBox>(u"previewsLink"_s)->isChecked());
    QVERIFY(!control<QCheckBox>(u"settings.confirmBeforeQuit"_s)->isChecked());
    QCOMPARE(control<QComboBox>(u"settings.keepHistory"_s)->currentText(), qtTrId("period.forever"));
    QCOMPARE(control<QComboBox>(u"language"_s)->currentIndex(), 0);
    // Both list sizes offer all six, also the one the other uses.
    for (const QString& name : {u"settings.itemsPerPage"_s, u"settings.displayItems"_s}) {
        auto* picker = control<QComboBox>(name);
        QCOMPARE(picker->count(), 6);
        QCOMPARE(picker->currentText(), u"100"_s);
    }
    QCOMPARE(Catalogue::rawKeys(m_view.get()), QStringList());
}

void TestGeneralSettingsView::controlsFollowChangesMadeElsewhere()
{
    // Tracking switched off from the tray menu or a shortcut turns the switch and its caption.
    auto* caption = control<QLabel>(u"activate.caption"_s);
    QCOMPARE(caption->text(), qtTrId("activate.on"));
    // The checks that follow do not wait, so the pane has to follow the store within this very
    // call and not on a later turn of the event loop.
    m_store->update([](Preference& preference) { preference.enablesTracking = false; });
    QVERIFY(!control<QCheckBox>(u"activate"_s)->isChecked());
    QCOMPARE(caption->text(), qtTrId("activate.off"));

    // The sound row leaves with the sound and comes back with the sound last chosen.
    QWidget* soundRow = control<QWidget>(u"soundRow"_s);
    QVERIFY(soundRow->isVisible());
    control<QCheckBox>(u"settings.playSoundWhenCopy"_s)->click();
    QVERIFY(!soundRow->isVisible());
    control<QCheckBox>(u"settings.playSoundWhenCopy"_s)->click();
    QVERIFY(soundRow->isVisible());
    // Hiding the row must not reset the choice: the picker still shows the sound it had before the
    // switch went off.
    QCOMPARE(control<QComboBox>(u"sound"_s)->currentText(), qtTrId("sound.tick"));

    // The double-click action stays choosable with double clicks off.
    control<QCheckBox>(u"doubleTap"_s)->click();
    QVERIFY(control<QComboBox>(u"settings.doubleClickTo"_s)->isEnabled());

    // Text recognition lives in the shared suite, and follows it.
    auto* recognize = control<QCheckBox>(u"settings.recognizeTextImage"_s);
    recognize->click();
    QCOMPARE(m_suite->recognizeTextImage(), true);
    // Opens the file through a second UserDefaults, to show that the value went into the suite's
    // file and not just into m_suite.
    QCOMPARE(
        Toolcrate::UserDefaults(m_data->folder.root() + u"/group.conf"_s).object(u"SharedStore.recognizeTextImage"_s),
        QVariant(true));
    m_suite->setRecognizeTextImage(false);
    QVERIFY(!recognize->isChecked());
}

void TestGeneralSettingsView::onlyANewEdgeHidesThePinnedSideWindow()
{
    m_store->update([](Preference& preference) { preference.pinSideWindow = true; });
    // The window has to be showing before each attempt, or a hide could not be told from a window
    // that never appeared.
    m_sideWindowController->setShowsSideWindow(true);
    auto* right = control<GeneralSection::PositionCell>(u"position.right"_s);
    auto* top = control<GeneralSection::PositionCell>(u"position.top"_s);
    QVERIFY(right->isSelected());
    QVERIFY(!top->isSelected());

    // Right is already the chosen edge, so this click changes nothing in the record and must not
    // start a hide.
    QTest::mouseClick(right, Qt::LeftButton);
    QCOMPARE(m_store->preference().position, Preference::Position::right);
    // Hiding comes after a delay. Looking at once would pass even with a hide pending, so the test
    // waits three delays before it trusts that none was started.
    QTest::qWait(int(SideWindowController::hideDelay.count()) * 3);
    QVERIFY(m_sideWindowController->showsSideWindow());

    QTest::mouseClick(top, Qt::LeftButton);
    QCOMPARE(m_store->preference().position, Preference::Position::top);
    QVERIFY(top->isSelected());
    QVERIFY(!right->isSelected());
    // Polls, because the window leaves only after the hide delay has run out.
    QTRY_VERIFY(!m_sideWindowController->showsSideWindow());

    // A new edge from elsewhere (the shortcut that moves the side window) hides it too.
    m_sideWindowController->setShowsSideWindow(true);
    m_store->update([](Preference& preference) { preference.position = Preference::Position::left; });
    QVERIFY(control<GeneralSection::PositionCell>(u"position.left"_s)->isSelected());
    QTRY_VERIFY(!m_sideWindowController->showsSideWindow());
}

void TestGeneralSettingsView::launchAtLoginWritesTheAutostartEntry()
{
    auto* toggle = control<QCheckBox>(u"launchAtLogin"_s);
    QVERIFY(toggle);
    QVERIFY(!toggle->isChecked());
    toggle->click();
    QVERIFY(QFile::exists(m_loginItem->filePath()));
    QVERIFY(m_loginItem->isEnabled());
    toggle->click();
    QVERIFY(!QFile::exists(m_loginItem->filePath()));

    // A pane built while the entry exists shows it on; it is not part of the settings record.
    QVERIFY(m_loginItem->setEnabled(true));
    GeneralSettingsView again(panes());
    QVERIFY(again.findChild<QCheckBox*>(u"launchAtLogin"_s)->isChecked());
    QVERIFY(!stored().contains(u"launchAtLogin"_s));
}

void TestGeneralSettingsView::clearingAsksFirstAndKeepsProtectedClips()
{
    // One clip for each case: plain and trashed ones may go, while a name, a lock or a collection
    // must each be enough on its own to keep a clip.
    StoredClip plain = StoredClips::text(u"plain"_s, 5);
    StoredClip trashed = StoredClips::text(u"trashed"_s, 4);
    trashed.markedDelete = true;
    StoredClip named = StoredClips::text(u"named"_s, 3);
    named.name = u"kept by name"_s;
    StoredClip locked = StoredClips::text(u"locked"_s, 2);
    locked.locked = true;
    StoredClip collected = StoredClips::text(u"collected"_s, 1);
    collected.collectionId = QUuid::createUuid();
    for (const auto& item : {plain, trashed, named, locked, collected})
        StoredClips::insert(m_data->database, item);
    const QStringList everything = StoredClips::stored(m_data->database);

    auto* section = m_view->findChild<HistorySection*>();
    auto* clear = control<QPushButton>(u"clear"_s);
    // Looked up anew on every call, since the box exists only between the click and its closing; a
    // pointer kept from the first round would dangle in the second.
    const auto alert = [this] { return m_view->findChild<QMessageBox*>(u"clearAlert"_s); };

    // Cancelling deletes nothing and leaves the button.
    clear->click();
    QTRY_VERIFY(alert() && alert()->isVisible());
    alert()->findChild<QPushButton*>(u"cancelClear"_s)->click();
    QTRY_VERIFY(!alert());
    QVERIFY(!section->isClearing());
    QVERIFY(clear->isVisible());
    // Gives a deletion started by mistake time to reach the database before the contents are
    // compared.
    QTest::qWait(50);
    QCOMPARE(StoredClips::stored(m_data->database), everything);

    // Created after the cancelled round, so it hears only from clears that were really started.
    QSignalSpy cleared(section, &HistorySection::didClear);
    clear->click();
    QTRY_VERIFY(alert() && alert()->isVisible());
    alert()->findChild<QPushButton*>(u"confirmClear"_s)->click();
    // Read straight after the click, before the event loop runs again: the busy state has to be
    // set by the click itself, and the button has to make way for the progress widget at once.
    QVERIFY(section->isClearing());
    QVERIFY(!clear->isVisible());
    QVERIFY(control<QWidget>(u"clearing"_s)->isVisible());
    QVERIFY(cleared.wait(5000));
    // The button comes back only once the clips are gone.
    QCOMPARE(StoredClips::stored(m_data->database), (QStringList{u"collected"_s, u"locked"_s, u"named"_s}));
    QVERIFY(clear->isVisible());
    QVERIFY(!control<QWidget>(u"clearing"_s)->isVisible());

    // An empty history clears too, and the button comes back.
    section->clear();
    QVERIFY(cleared.wait(5000));
    QVERIFY(!section->isClearing());
}

void TestGeneralSettingsView::checkForUpdatesTellsWhatItFound()
{
    LocalHttpServer server;
    server.setPage("/feed.json", "application/json", R"({"version":"9.0","url":"http://127.0.0.1/release"})");
    // 9.0 in the feed is newer than the 1.0 given here, so the check must find an update. The
    // address points at the local server, which keeps the test off the network.
    UpdateService service([&server] { return server.url(u"/feed.json"_s); }, QVersionNumber(1, 0));
    UpdateService::install(&service);
    // The button was built before a service existed; a pane built now has a usable one.
    GeneralSettingsView view(panes(&service));
    view.show();
    auto* check = view.findChild<QPushButton*>(u"checkForUpdates"_s);
    QVERIFY(check->isEnabled());
    check->click();
    // Disabled as soon as it is clicked, so a second check cannot start while the first one is
    // running.
    QVERIFY(!check->isEnabled());
    QMessageBox* result = nullptr;
    // The assignment sits inside the condition so that each poll searches again and the last find
    // stays in `result` for the checks below.
    QTRY_VERIFY_WITH_TIMEOUT((result = view.findChild<QMessageBox*>(u"updateResult"_s)), 10000);
    QVERIFY(result->text().contains(u"9.0"_s));
    QVERIFY(check->isEnabled());
    // Nothing was downloaded beyond the feed.
    QCOMPARE(server.received().size(), 1);
    result->close();
    // The service is a local variable, so the shared pointer has to be cleared before it goes out
    // of scope.
    UpdateService::install(nullptr);
}

void TestGeneralSettingsView::versionLineLeavesMissingPartsEmpty()
{
    QCOMPARE(GeneralSettingsView::versionLine(
                 Toolcrate::Bundle({{u"CFBundleShortVersionString"_s, u"1.2.0"_s}, {u"CFBundleVersion"_s, u"42"_s}})),
             u"Version 1.2.0 (42)"_s);
    QCOMPARE(GeneralSettingsView::versionLine(Toolcrate::Bundle({{u"CFBundleShortVersionString"_s, u"1.2.0"_s}})),
             u"Version 1.2.0 ()"_s);
    // A number where text is expected counts as missing, so 42 does not show up. With both parts
    // empty the line keeps its fixed characters, hence the two blanks.
    QCOMPARE(GeneralSettingsView::versionLine(Toolcrate::Bundle({{u"CFBundleVersion"_s, 42}})), u"Version  ()"_s);
}

void TestGeneralSettingsView::savesScreenshots_data()
{
    ScreenshotFixture::lightAndDarkRows();
}

/// The pane at the top and scrolled to its end, saved beside the test program for a person to look at.
void TestGeneralSettingsView::savesScreenshots()
{
    QFETCH(bool, dark);
    // Set before the pane is built, and on a pane of its own, because m_view was already created
    // in init() under the earlier palette.
    ScreenshotFixture::usePalette(dark);
    GeneralSettingsView view(panes());
    view.resize(600, 800);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // The row's tag goes into the file name, so the light and dark pictures do not overwrite each
    // other.
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    QVERIFY(
        view.grab().save(QDir(QStringLiteral(QT_TESTCASE_BUILDDIR)).filePath(u"general-pane-%1-top.png"_s.arg(tag))));
    auto* scroll = view.findChild<QScrollArea*>();
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    QVERIFY(
        view.grab().save(QDir(QStringLiteral(QT_TESTCASE_BUILDDIR)).filePath(u"general-pane-%1-end.png"_s.arg(tag))));
    // The palette belongs to the whole application and would otherwise carry over into whatever
    // runs next.
    ScreenshotFixture::usePalette(false);
}

QTEST_MAIN(TestGeneralSettingsView)
#include "TestGeneralSettingsView.moc"
