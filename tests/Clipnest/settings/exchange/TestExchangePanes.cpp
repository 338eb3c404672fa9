// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/exchange/ClipnestImporter.h"
#include "Clipnest/exchange/ImportationJson.h"
#include "Clipnest/model/AppGroupStore.h"
#include "Clipnest/model/Database.h"
#include "Clipnest/model/FolderLoader.h"
#include "Clipnest/model/Store.h"
#include "Clipnest/model/StoredApp.h"
#include "Clipnest/model/StoredClip.h"
#include "Clipnest/model/StoredCollection.h"
#include "Clipnest/settings/ExportView.h"
#include "Clipnest/settings/ExportViewModel.h"
#include "Clipnest/settings/FileChooser.h"
#include "Clipnest/settings/ImportView.h"
#include "Clipnest/settings/ImportViewModel.h"
#include "Clipnest/settings/SettingsForm.h"
#include "Clipnest/settings/SettingsManager.h"
#include "Clipnest/settings/SettingsView.h"
#include "Platform/cloud/CloudMirror.h"
#include "Platform/store/Context.h"
#include "support/Catalogue.h"
#include "support/LogLines.h"
#include "support/ScreenshotFixture.h"
#include "support/StoreFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <SQLiteCpp/SQLiteCpp.h>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest;

namespace
{

/// Answers the panes' file panels with prepared paths, in place of the desktop's dialogs (which would wait
/// for a person), and remembers what the panels proposed.
class ScriptedChooser : public FileChooser
{
public:
    // Returned by all three kinds of panel until a test changes it. No value stands for a panel
    // that was cancelled.
    std::optional<QString> next;
    // Filled by the save panel only; the two open panels propose no name.
    QStringList proposedNames;
    // Counts the panels of all three kinds, so a test can tell that a source asked for none.
    int asked = 0;

    std::optional<QString> saveFile(QWidget*, const QString& proposedName, const QString&) override
    {
        ++asked;
        proposedNames.append(proposedName);
        return next;
    }
    std::optional<QString> openFile(QWidget*, const QString&) override
    {
        ++asked;
        return next;
    }
    std::optional<QString> openFolder(QWidget*, const QString&) override
    {
        ++asked;
        return next;
    }
};

// Names the mirror's folder below the data root. The records are written under it and the mirror
// is opened with it, so both sides have to use this one value.
const QString container = u"org.example.container"_s;

// A stored row whose text, kind and collection vary while all else is fixed, even the pasteboard
// type of an "Image". Without a collection id the clip is a loose one.
StoredClip clip(const QString& text, const QString& type, std::optional<QUuid> collectionId)
{
    StoredClip item;
    item.id = QUuid::createUuid();
    item.string = text;
    item.itemType = type;
    item.collectionId = collectionId;
    item.createdAt = QDateTime::currentDateTimeUtc();
    item.appName = u"Editor"_s;
    item.appBundleId = u"org.example.Editor"_s;
    item.appUrl = QUrl(u"file:///usr/share/applications/org.example.Editor.desktop"_s);
    item.pbType = u"public.utf8-plain-text"_s;
    item.device = u"mac"_s;
    return item;
}

/// The visible alert, if any: its title and text; it is closed on the way.
std::optional<std::pair<QString, QString>> takeAlert()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box && box->isVisible()) {
            // The texts are copied before the box is closed, because closing may end its life.
            // Events then run once, so that the closing is dealt with before the test goes on.
            std::pair<QString, QString> alert{box->windowTitle(), box->text()};
            box->close();
            QCoreApplication::processEvents();
            return alert;
        }
    }
    return std::nullopt;
}

/// Whether the visible alert is wide enough for its title in a bold frame font beside a frame's buttons, so a
/// window manager need not cut it.
bool alertFitsItsTitle()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box && box->isVisible()) {
            // Measures with the box's own font in bold. The 150 pixels on top are the room kept
            // for the buttons of the window frame.
            QFont bold = box->font();
            bold.setBold(true);
            return box->width() >= QFontMetrics(bold).horizontalAdvance(box->windowTitle()) + 150;
        }
    }
    return false;
}

// Leaves the alert open, unlike takeAlert, so it can be polled until an alert turns up and
// takeAlert can then read it.
bool alertShows()
{
    // The list is kept in a variable because each call returns a new one, and begin and end have
    // to belong to the same list.
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(),
                       [](QWidget* window) { return qobject_cast<QMessageBox*>(window) && window->isVisible(); });
}

// The shape of a text field in a mirror record: the value sits in an object under "string".
QJsonObject jsonText(const QString& value)
{
    return {{u"string"_s, value}};
}

} // namespace

// Drives the two panes through the real settings window against a store in a temporary folder.
// Each test starts with a new store and manager, opens a pane by its route, puts a path into the
// scripted chooser, clicks, and waits for the model's busy flag to drop before it looks at alerts,
// files or rows.
class TestExchangePanes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(Catalogue::installEnglish()); }
    void init();
    void cleanup();
    void exportPaneStartsFreshEachTime();
    void exportWritesTheFileChosenInTheScriptedChooser();
    void importLoadsEachSourceIntoTheStore_data();
    void importLoadsEachSourceIntoTheStore();
    void importPaneFollowsItsSourceAndSelection();
    void failurePathsShowTheirAlert_data();
    void failurePathsShowTheirAlert();
    void paneClosedWhileItsJobRunsDropsTheResult();
    void keysReachEveryControlInReadingOrder();
    void savesScreenshots_data();
    void savesScreenshots();

private:
    // Builds the manager again with or without the database; the second form lets exporting and
    // importing fail for want of a store. Panes opened earlier are gone afterwards.
    void makeManager(bool withStore = true);
    // Switches the window to a route and returns its pane, or null if the pane there is of another
    // class. The window owns the pane and deletes it when another route is opened, so a pointer
    // from an earlier call must not be used after that.
    template <typename Pane> Pane* open(Route route)
    {
        m_manager->open(route);
        return qobject_cast<Pane*>(m_manager->window()->pane());
    }
    QUuid addCollection(const QString& name, const QString& color);
    void addClips(const std::vector<StoredClip>& clips);
    size_t count(const QString& entity);
    QString path(const QString& name) const { return QDir(m_data->folder.root()).filePath(name); }
    // Source fixtures, each with a collection of two clips and one of one.
    QString ownFile();
    QString pasteNowFile();
    QString pasteFolder();
    void mirrorRecords();
    // Picks the source, answers its panel with the given path and waits until loading has ended,
    // whether it succeeded or not.
    void loadThrough(ImportView* pane, Importation::ManagerApp app, const std::optional<QString>& chosen);

    std::unique_ptr<StoreFixture> m_data;
    // Stays null until mirrorRecords sets it, which is how sync being switched off looks to the
    // import pane.
    std::shared_ptr<Platform::CloudMirror> m_mirror;
    std::unique_ptr<SettingsManager> m_manager;
    ScriptedChooser m_chooser;
    // What the general pane edits, shown when the window passes through it.
    std::unique_ptr<Store> m_store;
    std::unique_ptr<AppGroupStore> m_suite;
};

void TestExchangePanes::init()
{
    // The data folder comes first because path() and the settings files below it depend on it.
    m_data = std::make_unique<StoreFixture>();
    m_store = std::make_unique<Store>();
    // Installed for the whole process, so cleanup has to take it out again before the object is
    // destroyed. The same goes for the group store and the file chooser.
    Store::install(m_store.get());
    m_suite = std::make_unique<AppGroupStore>(Toolcrate::UserDefaults(path(u"group.conf"_s)));
    AppGroupStore::install(m_suite.get());
    // The folder loader must exist before makeManager, which takes its address.
    m_data->loadFolders();
    // A fresh chooser forgets the answer, the proposed names and the count of the test before.
    m_chooser = ScriptedChooser();
    FileChooser::install(&m_chooser);
    makeManager();
}

void TestExchangePanes::cleanup()
{
    // Closes alerts that a test left open, for instance when it failed halfway, so that the next
    // test does not take one of them for its own.
    while (takeAlert())
        ;
    // The manager goes first, because it holds pointers to the store, the database, the folder
    // loader, the group store and the chooser. Each global is set to null before its object is
    // released, and the data folder goes last.
    m_manager.reset();
    FileChooser::install(nullptr);
    m_mirror.reset();
    AppGroupStore::install(nullptr);
    m_suite.reset();
    Store::install(nullptr);
    m_store.reset();
    m_data.reset();
}

void TestExchangePanes::makeManager(bool withStore)
{
    // The old manager and its window are destroyed before the new one is built on the same frames
    // file.
    m_manager.reset();
    // The mirror is passed as a function that reads the member when it is called, so a test may
    // create the mirror after the manager. The other services are plain pointers and must outlive
    // the manager.
    PaneServices services{.store = m_store.get(),
                          .database = withStore ? &m_data->database : nullptr,
                          .folderLoader = &*m_data->folders,
                          .mirror = [this] { return m_mirror; },
                          .appGroupStore = m_suite.get(),
                          .fileChooser = &m_chooser};
    m_manager = std::make_unique<SettingsManager>(std::function<void()>{}, path(u"frames.ini"_s), services);
}

// Writes straight to the database, past the panes. The folder loader notices the change a little
// later, so a test that needs the collection in a pane waits for the loader's count first.
QUuid TestExchangePanes::addCollection(const QString& name, const QString& color)
{
    StoredCollection stored;
    stored.id = QUuid::createUuid();
    stored.name = name;
    stored.icon = u"folder"_s;
    stored.color = color;
    stored.createdAt = QDateTime::currentDateTimeUtc();
    const auto context = m_data->database.backgroundContext();
    context->performAndWait([&] {
        // Inside the lambda a failed QVERIFY leaves just the lambda. The failure is recorded, but
        // the method still goes on and returns the id.
        QVERIFY(context->insert(StoredCollection::entityName, stored.values()));
        QVERIFY(context->save());
    });
    return *stored.id;
}

void TestExchangePanes::addClips(const std::vector<StoredClip>& clips)
{
    const auto context = m_data->database.backgroundContext();
    // All clips are inserted in one block and saved once, so observers see a single change.
    context->performAndWait([&] {
        for (const StoredClip& item : clips)
            QVERIFY(context->insert(StoredClip::entityName, item.values()));
        QVERIFY(context->save());
    });
}

// Counts all rows of an entity in the store itself, whatever the panes show at that moment.
size_t TestExchangePanes::count(const QString& entity)
{
    size_t found = 0;
    const auto context = m_data->database.backgroundContext();
    context->performAndWait([&] { found = context->fetch(Platform::FetchRequest(entity))->size(); });
    return found;
}

// Writes a file in the program's own format with one app, the collections "Work" and "Home", two
// clips in the first and one in the second. It returns an empty path if the file cannot be opened.
QString TestExchangePanes::ownFile()
{
    Importation file;
    file.apps = {{u"Editor"_s, u"org.example.Editor"_s, QUrl(u"file:///opt/editor.desktop"_s)}};
    const QDateTime created = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
    const Importation::Folder work{QUuid::createUuid(), u"Work"_s, u"folder"_s, u"Teal"_s, created};
    const Importation::Folder home{QUuid::createUuid(), u"Home"_s, u"house"_s, u"Red"_s, created};
    file.folders = {work, home};
    // A clip belongs to its collection by the folder's id, so the folders have to be made before
    // the items.
    const auto item = [&](const QString& text, const Importation::Folder& folder) {
        Importation::Item made;
        made.id = QUuid::createUuid();
        made.string = text;
        made.createdAt = created;
        made.appBundleId = u"org.example.Editor"_s;
        made.appName = u"Editor"_s;
        made.pbType = u"public.utf8-plain-text"_s;
        made.collectionId = folder.id;
        return made;
    };
    file.items = {item(u"one"_s, work), item(u"two"_s, work), item(u"three"_s, home)};
    const QString written = path(u"own.json"_s);
    QFile out(written);
    if (!out.open(QIODevice::WriteOnly))
        return {};
    out.write(ImportationJson::encode(file));
    return written;
}

QString TestExchangePanes::pasteNowFile()
{
    // The common beginning of an item, left open after a comma. Each use below adds its text and
    // list name and closes the object, which gives three items that differ in those two fields
    // alone.
    const QByteArray entry = R"({"timestamp":700000000.5,"appBundleID":"org.example.Editor",)"
                             R"("baseUniformType":"public.utf8-plain-text",)"
                             R"("pasteItemDataStructArray":[{"type":"public.utf8-plain-text"}],)";
    // Here items refer to their list by name and not by id: two name "Work" and one names "Home".
    const QByteArray json = R"({"version":3,"lists":[{"name":"Work"},{"name":"Home"}],"applications":[)"
                            R"({"bundleID":"org.example.Editor","path":"/opt/Editor","name":"Editor"}],"items":[)" +
                            entry + R"("text":"one","listName":"Work"},)" + entry +
                            R"("text":"two","listName":"Work"},)" + entry + R"("text":"three","listName":"Home"}]})";
    const QString written = path(u"pastenow.json"_s);
    QFile out(written);
    if (!out.open(QIODevice::WriteOnly))
        return {};
    out.write(json);
    return written;
}

QString TestExchangePanes::pasteFolder()
{
    const QString folder = path(u"paste"_s);
    // SQLite creates the database file but not the folder around it.
    QDir().mkpath(folder);
    SQLite::Database db(QDir(folder).filePath(u"db.sqlite"_s).toStdString(),
                        SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    // The first two items point to list 1 and the third to list 2. The text lies in the raw
    // preview as a blob; the data table stays empty and the items' ZDATA is null, so the import
    // has to manage with the preview.
    db.exec("CREATE TABLE ZLISTENTITY (Z_PK INTEGER PRIMARY KEY, ZNAME VARCHAR, ZIDENTIFIER VARCHAR);"
            "CREATE TABLE ZAPPLICATIONENTITY (Z_PK INTEGER PRIMARY KEY, ZBUNDLEIDENTIFIER VARCHAR, ZNAME VARCHAR);"
            "CREATE TABLE ZITEMENTITY (Z_PK INTEGER PRIMARY KEY, ZLIST INTEGER, ZCREATEDAT TIMESTAMP,"
            " ZRAWPREVIEW BLOB, ZDATA INTEGER, ZSOURCEAPPLICATION INTEGER, ZTITLE VARCHAR, ZOTHER VARCHAR);"
            "CREATE TABLE ZITEMDATAENTITY (Z_PK INTEGER PRIMARY KEY, ZRAWPASTEBOARDITEMS BLOB);"
            "INSERT INTO ZLISTENTITY VALUES (1, 'Work', 'work-id'), (2, 'Home', 'home-id');"
            "INSERT INTO ZAPPLICATIONENTITY VALUES (1, 'org.example.Editor', 'Editor');"
            "INSERT INTO ZITEMENTITY (ZLIST, ZCREATEDAT, ZRAWPREVIEW, ZSOURCEAPPLICATION) VALUES"
            " (1, 700000000, CAST('one' AS BLOB), 1), (1, 700000001, CAST('two' AS BLOB), 1),"
            " (2, 700000002, CAST('three' AS BLOB), 1);");
    return folder;
}

// Writes three clip records as the mirror keeps them on disk and then opens a mirror on the same
// root and container. No record describes a collection; the two that the pane lists follow from
// the collection ids of the clips.
void TestExchangePanes::mirrorRecords()
{
    const QDir records(m_data->folder.root() + u'/' + container + u'/' + Platform::CloudMirror::zoneName() +
                       u"/CD_CDClipboardItem"_s);
    QVERIFY(QDir().mkpath(records.path()));
    const QString work = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString home = QUuid::createUuid().toString(QUuid::WithoutBraces);
    int n = 0;
    // The first two texts share one id and the third has the other, the same split of two and one
    // as in the file fixtures.
    for (const auto& [text, collection] :
         {std::pair(u"one"_s, work), std::pair(u"two"_s, work), std::pair(u"three"_s, home)}) {
        // Counts up before use, giving record1 to record3. The name serves both as the file's name
        // and as the record's own.
        const QString name = u"record%1"_s.arg(++n);
        const QJsonObject fields{{u"CD_id"_s, jsonText(QUuid::createUuid().toString(QUuid::WithoutBraces))},
                                 {u"CD_createdAt"_s, QJsonObject{{u"date"_s, 1'700'000'000'000.0}}},
                                 {u"CD_string"_s, jsonText(text)},
                                 {u"CD_collectionId"_s, jsonText(collection)}};
        QFile file(records.filePath(name + u".json"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(
            QJsonDocument(
                QJsonObject{{u"recordName"_s, name}, {u"recordType"_s, u"CD_CDClipboardItem"_s}, {u"fields"_s, fields}})
                .toJson(QJsonDocument::Compact));
    }
    m_mirror = std::make_shared<Platform::CloudMirror>(nullptr, container, m_data->folder.root());
}

void TestExchangePanes::loadThrough(ImportView* pane, Importation::ManagerApp app, const std::optional<QString>& chosen)
{
    // The entry is found by its stored value, so the order of the picker does not matter here. The
    // comparison after it shows that the model followed.
    pane->sourcePicker()->setCurrentIndex(pane->sourcePicker()->findData(static_cast<int>(app)));
    QCOMPARE(pane->model().app(), app);
    // The answer has to be in place before the click, since the pane asks the chooser while
    // handling it. For the mirror, which opens no panel, it goes unused.
    m_chooser.next = chosen;
    pane->loadButton()->click();
    QTRY_VERIFY(!pane->model().isLoading());
}

void TestExchangePanes::exportPaneStartsFreshEachTime()
{
    auto* pane = open<ExportView>(Route::settingsExport);
    QVERIFY(pane);
    // No collection at all: nothing to export.
    QCOMPARE(pane->foldersButton()->text(), u"0 Collections"_s);
    QVERIFY(!pane->exportButton()->isEnabled());

    // One name that looks like a key in the code and one colour given as a number, neither of
    // which the pane may translate or accept as a colour name.
    addCollection(u"clipType"_s, u"#000000"_s);
    addCollection(u"Work"_s, u"Teal"_s);
    // Waits until the loader has seen both rows. The pane is then opened anew by way of another
    // route, so that it starts with the two collections.
    QTRY_COMPARE(m_data->folders->folders().size(), 2u);
    m_manager->open(Route::settingsGeneral);
    pane = open<ExportView>(Route::settingsExport);
    QCOMPARE(pane->kindsButton()->text(), u"3 Kinds"_s);
    QCOMPARE(pane->foldersButton()->text(), u"2 Collections"_s);
    QVERIFY(pane->exportButton()->isEnabled());

    // Unticking every kind leaves nothing to export; one kind is enough again.
    QWidget* kinds = pane->showSelectItemTypes();
    // The popover lists every kind there is, although just three are ticked at the start.
    QCOMPARE(kinds->findChildren<QCheckBox*>().size(), qsizetype(allItemTypes.size()));
    for (QCheckBox* box : kinds->findChildren<QCheckBox*>())
        box->setChecked(false);
    QCOMPARE(pane->kindsButton()->text(), u"0 Kinds"_s);
    QVERIFY(!pane->exportButton()->isEnabled());
    kinds->findChild<QCheckBox*>(u"Image"_s)->setChecked(true);
    QVERIFY(pane->exportButton()->isEnabled());
    kinds->close();

    // A name is shown as typed, and a colour that is no colour name is drawn green.
    QWidget* folders = pane->showSelectFolders();
    QStringList names;
    for (QLabel* name : folders->findChildren<QLabel*>(u"name"_s))
        names.append(name->text());
    QCOMPARE(names, (QStringList{u"Work"_s, u"clipType"_s}));
    // The last row belongs to "clipType", as the order of names just checked shows.
    const QImage icon = folders->findChildren<QLabel*>(u"icon"_s).last()->pixmap().toImage();
    QColor drawn;
    // Looks for the first fully opaque pixel, because the softened edges of the symbol mix in the
    // background. The break ends the row and the valid colour ends the outer loop.
    for (int y = 0; y < icon.height() && !drawn.isValid(); ++y)
        for (int x = 0; x < icon.width(); ++x)
            if (icon.pixelColor(x, y).alpha() == 255) {
                drawn = icon.pixelColor(x, y);
                break;
            }
    QCOMPARE(
        drawn.rgb(),
        drawnColor(
            Folder{.id = {}, .createdAt = {}, .name = {}, .color = u"#000000"_s, .icon = {}, .objectId = std::nullopt})
            .rgb());
    // Unticking lowers the count on the export pane's button, which also switches to the singular.
    folders->findChildren<QCheckBox*>().first()->setChecked(false);
    QCOMPARE(pane->foldersButton()->text(), u"1 Collection"_s);
    folders->close();

    // A cancelled panel leaves everything as it was.
    m_chooser.next.reset();
    pane->exportButton()->click();
    QCOMPARE(m_chooser.asked, 1);
    QVERIFY(!pane->model().isExporting());
    // Gives a late alert the time to appear, so that its absence means something.
    QTest::qWait(100);
    QVERIFY(!takeAlert());

    // Leaving and coming back starts again.
    m_manager->open(Route::settingsImport);
    pane = open<ExportView>(Route::settingsExport);
    // The collection unticked above is ticked again and the kinds are back at three, since nothing
    // of the earlier choice outlives the pane.
    QCOMPARE(pane->kindsButton()->text(), u"3 Kinds"_s);
    QCOMPARE(pane->foldersButton()->text(), u"2 Collections"_s);
}

void TestExchangePanes::exportWritesTheFileChosenInTheScriptedChooser()
{
    const QUuid work = addCollection(u"Work"_s, u"Teal"_s);
    const QUuid home = addCollection(u"Home"_s, u"Red"_s);
    // Five clips, of which three may pass: "picture" has a kind that is not ticked and "loose" has
    // no collection.
    addClips({clip(u"one"_s, u"Text"_s, work), clip(u"two"_s, u"Rich Text"_s, work),
              clip(u"picture"_s, u"Image"_s, home), clip(u"three"_s, u"Text"_s, home),
              clip(u"loose"_s, u"Text"_s, std::nullopt)});
    QTRY_COMPARE(m_data->folders->folders().size(), 2u);
    auto* pane = open<ExportView>(Route::settingsExport);
    const QString file = path(u"chosen/backup.json"_s);
    // The target folder is made beforehand; exporting into a folder that is missing is a failure
    // of its own, tested further down.
    QDir().mkpath(path(u"chosen"_s));
    m_chooser.next = file;
    pane->exportButton()->click();
    QCOMPARE(m_chooser.proposedNames,
             QStringList{u"Clipnest-"_s + QDate::currentDate().toString(u"yyyy-MM-dd"_s) + u".json"_s});
    // Checks the digits separately from the comparison above, which builds its expectation with
    // the same date format as the name.
    QVERIFY(
        QRegularExpression(uR"(^Clipnest-\d{4}-\d{2}-\d{2}\.json$)"_s).match(m_chooser.proposedNames[0]).hasMatch());
    QTRY_VERIFY(!pane->model().isExporting());
    QTRY_VERIFY(QFile::exists(file));
    // Waits for the alert as well as measuring it, and has to come before takeAlert, which closes
    // the box.
    QTRY_VERIFY(alertFitsItsTitle());
    const auto alert = takeAlert();
    QVERIFY(alert);
    QCOMPARE(alert->first, u"Export Successful"_s);

    // Reads the file back through the program's own importer, so the check covers what a later
    // import would see.
    const auto loaded = ClipnestImporter().load(file);
    QVERIFY(loaded);
    QCOMPARE(loaded->folders.size(), 2u);
    QStringList texts;
    for (const Importation::Item& item : loaded->items)
        texts.append(item.string);
    texts.sort();
    // The three kinds ticked at the start, in both collections; the image and the loose clip stay.
    QCOMPARE(texts, (QStringList{u"one"_s, u"three"_s, u"two"_s}));
}

void TestExchangePanes::importLoadsEachSourceIntoTheStore_data()
{
    QTest::addColumn<int>("source");
    // The number of app rows expected in the store after the import. The Paste fixture does
    // contain an app, yet none is expected to arrive from it.
    QTest::addColumn<int>("apps");
    QTest::newRow("own file") << int(Importation::ManagerApp::clipnest) << 1;
    QTest::newRow("Paste store") << int(Importation::ManagerApp::paste) << 0;
    QTest::newRow("PasteNow file") << int(Importation::ManagerApp::pasteNow) << 1;
    QTest::newRow("mirror") << int(Importation::ManagerApp::syncFolder) << 0;
}

/// Each source loaded from the import pane, one collection unticked, then imported.
void TestExchangePanes::importLoadsEachSourceIntoTheStore()
{
    QFETCH(int, source);
    QFETCH(int, apps);
    const auto app = static_cast<Importation::ManagerApp>(source);
    std::optional<QString> chosen;
    // Prepares the fixture that fits the source. The mirror leaves the path empty, because its
    // records are found through the service.
    switch (app) {
    case Importation::ManagerApp::clipnest:
        chosen = ownFile();
        break;
    case Importation::ManagerApp::paste:
        chosen = pasteFolder();
        break;
    case Importation::ManagerApp::pasteNow:
        chosen = pasteNowFile();
        break;
    case Importation::ManagerApp::syncFolder:
        mirrorRecords();
        break;
    }
    auto* pane = open<ImportView>(Route::settingsImport);
    QVERIFY(pane);
    // There is nothing to choose from before the first load, so the lower part of the pane is
    // hidden.
    QVERIFY(pane->dataSection()->isHidden());
    loadThrough(pane, app, chosen);
    QVERIFY(!takeAlert());
    // The mirror asks for no panel.
    QCOMPARE(m_chooser.asked, app == Importation::ManagerApp::syncFolder ? 0 : 1);
    QVERIFY(pane->dataSection()->isVisible());
    QCOMPARE(pane->foldersButton()->text(), u"2 Collections"_s);
    QVERIFY(pane->importButton()->isEnabled());

    // Untick the collection of one clip.
    const Importation& loaded = pane->model().importation();
    QCOMPARE(loaded.items.size(), 3u);
    // Finds the collection that holds exactly one clip by counting. The fixtures differ in ids and
    // order, so no fixed position would do for all four sources.
    QUuid single;
    for (const Importation::Folder& folder : loaded.folders)
        if (std::count_if(loaded.items.begin(), loaded.items.end(),
                          [&](const Importation::Item& item) { return item.collectionId == folder.id; }) == 1)
            single = folder.id;
    QVERIFY(!single.isNull());
    QWidget* popover = pane->showSelectFolders();
    // Each box carries its collection's id without braces as object name.
    popover->findChild<QCheckBox*>(single.toString(QUuid::WithoutBraces))->setChecked(false);
    popover->close();
    // The button counts the collections that were loaded, not the ticked ones, unlike the one on
    // the export pane.
    QCOMPARE(pane->foldersButton()->text(), u"2 Collections"_s);

    pane->importButton()->click();
    QTRY_VERIFY(!pane->model().isImporting());
    const auto alert = takeAlert();
    QVERIFY(alert);
    QCOMPARE(alert->first, u"Import Successful"_s);
    QCOMPARE(alert->second, u"Added 2 clips."_s);
    // The catalogue carries both English forms.
    QCOMPARE(qtTrId("import.added", 1), u"Added 1 clip."_s);
    QCOMPARE(qtTrId("import.alreadyStored", 1), u"1 clip was already stored and was left as it was."_s);
    // The unticked collection leaves no row behind: one collection and its two clips are all that
    // is stored.
    QCOMPARE(count(StoredCollection::entityName), 1u);
    QCOMPARE(count(StoredClip::entityName), 2u);
    QCOMPARE(count(StoredApp::entityName), size_t(apps));

    // The same selection again is a success too, adds no second collection, and says that nothing was new.
    pane->importButton()->click();
    QTRY_VERIFY(!pane->model().isImporting());
    const auto again = takeAlert();
    QVERIFY(again);
    QCOMPARE(again->first, u"Import Successful"_s);
    QCOMPARE(again->second, u"Added 0 clips. 2 clips were already stored and were left as they were."_s);
    QCOMPARE(count(StoredCollection::entityName), 1u);
}

void TestExchangePanes::importPaneFollowsItsSourceAndSelection()
{
    auto* pane = open<ImportView>(Route::settingsImport);
    QStringList sources;
    for (int i = 0; i < pane->sourcePicker()->count(); ++i)
        sources.append(pane->sourcePicker()->itemText(i));
    // The order matters to the steps below, which pick by position: 1 is Paste, whose hint about
    // the folder shows, and 2 is PasteNow, where it goes away again.
    QCOMPARE(sources, (QStringList{u"Clipnest"_s, u"Paste"_s, u"PasteNow"_s, u"Sync Folder"_s}));
    QVERIFY(pane->folderHint()->isHidden());
    pane->sourcePicker()->setCurrentIndex(1);
    QVERIFY(pane->folderHint()->isVisible());
    pane->sourcePicker()->setCurrentIndex(2);
    QVERIFY(pane->folderHint()->isHidden());

    loadThrough(pane, Importation::ManagerApp::clipnest, ownFile());
    // Loading ticks every collection it brings.
    QCOMPARE(pane->model().selection().size(), 2);
    // Unticking every collection leaves nothing to import or save.
    QWidget* popover = pane->showSelectFolders();
    for (QCheckBox* box : popover->findChildren<QCheckBox*>())
        box->setChecked(false);
    popover->close();
    QVERIFY(!pane->importButton()->isEnabled());
    QVERIFY(!pane->saveAsButton()->isEnabled());
    // A cancelled panel ticks everything loaded again and keeps it.
    loadThrough(pane, Importation::ManagerApp::clipnest, std::nullopt);
    QCOMPARE(pane->model().selection().size(), 2);
    QVERIFY(pane->importButton()->isEnabled());

    // "Save As" with one collection ticked writes everything loaded.
    popover = pane->showSelectFolders();
    popover->findChildren<QCheckBox*>().first()->setChecked(false);
    popover->close();
    m_chooser.next = path(u"saved.json"_s);
    pane->saveAsButton()->click();
    QTRY_VERIFY(QFile::exists(path(u"saved.json"_s)));
    const auto saved = ClipnestImporter().load(path(u"saved.json"_s));
    QVERIFY(saved);
    // Saving ignores the ticks: both collections and all three clips are in the file, although one
    // box is empty.
    QCOMPARE(saved->folders.size(), 2u);
    QCOMPARE(saved->items.size(), 3u);
    QTest::qWait(100);
    QVERIFY(!takeAlert());

    // An empty own file yields no collections: the data section stays hidden.
    m_manager->open(Route::settingsGeneral);
    // A new pane has nothing loaded, so the hidden section at the end can be put down to the empty
    // file.
    pane = open<ImportView>(Route::settingsImport);
    QFile empty(path(u"empty.json"_s));
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.write(ImportationJson::encode(Importation{}));
    empty.close();
    loadThrough(pane, Importation::ManagerApp::clipnest, empty.fileName());
    QVERIFY(!takeAlert());
    QVERIFY(pane->dataSection()->isHidden());
}

void TestExchangePanes::failurePathsShowTheirAlert_data()
{
    // The beginning of the step name, "export" or "load", picks the branch in the test; all other
    // steps go to the last one. A new row needs a name that fits its branch.
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("export into a missing folder") << u"export-unwritable"_s << u"Export Failed"_s << u""_s;
    QTest::newRow("export without a store") << u"export-no-store"_s << u"Export Failed"_s << u"not open"_s;
    QTest::newRow("own file that does not decode") << u"load-broken"_s << u"Error"_s << u"could not be loaded"_s;
    QTest::newRow("PasteNow file that is missing") << u"load-missing"_s << u"Error"_s << u"could not be loaded"_s;
    QTest::newRow("Paste folder without a store") << u"load-paste-empty"_s << u"Error"_s << u"could not be loaded"_s;
    QTest::newRow("mirror while sync is off") << u"load-no-mirror"_s << u"Error"_s << u"could not be loaded"_s;
    QTest::newRow("import without a store") << u"import-no-store"_s << u"Error"_s << u"could not be imported"_s;
    QTest::newRow("save into a missing folder") << u"save-unwritable"_s << u"Error"_s << u"could not be saved"_s;
}

void TestExchangePanes::failurePathsShowTheirAlert()
{
    QFETCH(QString, step);
    QFETCH(QString, title);
    QFETCH(QString, text);
    // The folders on this path are never created, so both reading from it and writing to it fail.
    const QString nowhere = path(u"missing/folder/file.json"_s);
    // Filled only once the preparations are over, so that the single line expected at the end
    // belongs to the failing step and not to the set-up.
    std::optional<LogLines> log;
    if (step.startsWith(u"export"_s)) {
        addCollection(u"Work"_s, u"Teal"_s);
        QTRY_COMPARE(m_data->folders->folders().size(), 1u);
        // The manager is replaced before the pane is opened, because that destroys any pane
        // already there.
        if (step == u"export-no-store"_s)
            makeManager(false);
        auto* pane = open<ExportView>(Route::settingsExport);
        m_chooser.next = nowhere;
        log.emplace("clipnest.settings");
        pane->exportButton()->click();
        QTRY_VERIFY(!pane->model().isExporting());
    } else if (step.startsWith(u"load"_s)) {
        auto* pane = open<ImportView>(Route::settingsImport);
        // What was loaded before stays.
        loadThrough(pane, Importation::ManagerApp::clipnest, ownFile());
        QVERIFY(!takeAlert());
        QFile broken(path(u"broken.json"_s));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        // Well-formed JSON whose folder id is a number, so it fails on decoding and not on
        // parsing.
        broken.write(R"({"apps":[],"folders":[{"id":3}],"items":[]})");
        broken.close();
        // An existing folder without a database in it, for the Paste source.
        QDir().mkpath(path(u"no-store"_s));
        log.emplace("clipnest.settings");
        if (step == u"load-broken"_s)
            loadThrough(pane, Importation::ManagerApp::clipnest, broken.fileName());
        else if (step == u"load-missing"_s)
            loadThrough(pane, Importation::ManagerApp::pasteNow, nowhere);
        else if (step == u"load-paste-empty"_s)
            loadThrough(pane, Importation::ManagerApp::paste, path(u"no-store"_s));
        else
            loadThrough(pane, Importation::ManagerApp::syncFolder, std::nullopt);
        // The two collections of the first, successful load are still there, so a failed load does
        // not clear what the user had.
        QCOMPARE(pane->model().importation().folders.size(), 2u);
    } else {
        if (step == u"import-no-store"_s)
            makeManager(false);
        auto* pane = open<ImportView>(Route::settingsImport);
        loadThrough(pane, Importation::ManagerApp::clipnest, ownFile());
        log.emplace("clipnest.settings");
        if (step == u"import-no-store"_s) {
            pane->importButton()->click();
            QTRY_VERIFY(!pane->model().isImporting());
        } else {
            m_chooser.next = nowhere;
            pane->saveAsButton()->click();
        }
    }
    // Covers the saving branch too, which has no busy flag to wait for. Once an alert is visible,
    // the optional read below is sure to hold a value.
    QTRY_VERIFY(alertShows());
    const std::optional<std::pair<QString, QString>> alert = takeAlert();
    QCOMPARE(alert->first, title);
    QVERIFY2(alert->second.contains(text), qPrintable(alert->second));
    // None of the failures, the failed import included, may leave a clip in the store.
    QCOMPARE(count(StoredClip::entityName), 0u);
    // The alert is the user's; the log keeps one line of why, for a report.
    QCOMPARE(log->lines().size(), 1);
}

void TestExchangePanes::paneClosedWhileItsJobRunsDropsTheResult()
{
    addCollection(u"Work"_s, u"Teal"_s);
    QTRY_COMPARE(m_data->folders->folders().size(), 1u);
    auto* exporting = open<ExportView>(Route::settingsExport);
    m_chooser.next = path(u"dropped.json"_s);
    // Turns null by itself when the pane is deleted, which makes the deletion visible without
    // touching the dead object.
    QPointer<ExportView> gone(exporting);
    exporting->exportButton()->click();
    // Makes sure that the job is still running; otherwise the test would prove nothing about a
    // late result.
    QVERIFY(exporting->model().isExporting());
    // Leaving the route before the result arrives.
    auto* importing = open<ImportView>(Route::settingsImport);
    // The pane is deleted as soon as the route changes, while its export is still under way.
    QVERIFY(!gone);
    // Starts loading on the model directly, so no panel is involved, and the pane is left again
    // while that load runs.
    importing->model().loadSource(ownFile());
    QVERIFY(importing->model().isLoading());
    m_manager->open(Route::settingsGeneral);
    // Long enough for both results to come back and, if they were not dropped, to raise an alert.
    QTest::qWait(500);
    QVERIFY(!takeAlert());
    // The export itself ran to its end.
    QVERIFY(QFile::exists(path(u"dropped.json"_s)));
}

/// From the sidebar, Tab walks each pane's controls top to bottom, leading edge first.
void TestExchangePanes::keysReachEveryControlInReadingOrder()
{
    addCollection(u"Work"_s, u"Teal"_s);
    QTRY_COMPARE(m_data->folders->folders().size(), 1u);
    m_manager->open(Route::settingsGeneral);
    // Key presses depend on keyboard focus, which Qt gives only within an active window.
    QVERIFY(QTest::qWaitForWindowActive(m_manager->window()));
    QListWidget* sidebar = m_manager->window()->view()->sidebar();
    QTRY_VERIFY(sidebar->hasFocus());
    // End goes to the last entry of the sidebar and Up to the one before it, the export pane. A
    // second Up further down reaches the import pane, so the order of these entries is part of the
    // test.
    QTest::keyClick(sidebar, Qt::Key_End);
    QTest::keyClick(sidebar, Qt::Key_Up);
    auto* exporting = qobject_cast<ExportView*>(m_manager->window()->pane());
    QVERIFY(exporting);
    // Presses Tab on whatever has the focus and notes the object name of the widget it lands on,
    // so the names come out in the order of the walk.
    const auto walk = [](int steps) {
        QStringList names;
        for (int i = 0; i < steps; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            names.append(QApplication::focusWidget()->objectName());
        }
        return names;
    };
    QCOMPARE(walk(3), (QStringList{u"kinds"_s, u"collections"_s, u"export"_s}));

    // Three steps back undo the three forward ones and end on the sidebar, which shows that the
    // order also holds in reverse.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), sidebar);
    QTest::keyClick(sidebar, Qt::Key_Up);
    auto* importing = qobject_cast<ImportView*>(m_manager->window()->pane());
    QVERIFY(importing);
    // Two stops are enough here: the controls of the data section are hidden until something is
    // loaded.
    QCOMPARE(walk(2), (QStringList{u"source"_s, u"load"_s}));
    m_chooser.next = ownFile();
    // The walk ended on the load button, so Space presses it and the chooser answers with the
    // prepared file. The next walk goes on from that same button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTRY_VERIFY(importing->dataSection()->isVisible());
    QCOMPARE(walk(3), (QStringList{u"collections"_s, u"saveAs"_s, u"import"_s}));
}

void TestExchangePanes::savesScreenshots_data()
{
    ScreenshotFixture::lightAndDarkRows();
}

/// Both panes in the window, the import pane with a file loaded, saved beside the test for a person to look at.
void TestExchangePanes::savesScreenshots()
{
    QFETCH(bool, dark);
    // Set before the pane is opened, so the window is drawn in the look of this row, and put back
    // to the light one at the end.
    ScreenshotFixture::usePalette(dark);
    addCollection(u"Work"_s, u"Teal"_s);
    addCollection(u"Recipes"_s, u"Orange"_s);
    QTRY_COMPARE(m_data->folders->folders().size(), 2u);
    // The name of the data row becomes part of both file names, so the light and the dark picture
    // do not overwrite each other.
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    const QDir here(QStringLiteral(QT_TESTCASE_BUILDDIR));

    open<ExportView>(Route::settingsExport);
    QVERIFY(QTest::qWaitForWindowExposed(m_manager->window()));
    QVERIFY(m_manager->window()->grab().toImage().save(here.filePath(u"export-pane-%1.png"_s.arg(tag))));
    auto* pane = open<ImportView>(Route::settingsImport);
    pane->sourcePicker()->setCurrentIndex(1);
    loadThrough(pane, Importation::ManagerApp::clipnest, ownFile());
    QVERIFY(m_manager->window()->grab().toImage().save(here.filePath(u"import-pane-%1.png"_s.arg(tag))));
    ScreenshotFixture::usePalette(false);
}

QTEST_MAIN(TestExchangePanes)
#include "TestExchangePanes.moc"
