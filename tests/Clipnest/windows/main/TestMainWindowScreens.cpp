// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/list/ClipListState.h"
#include "Clipnest/model/AppLoader.h"
#include "Clipnest/model/Database.h"
#include "Clipnest/model/FolderLoader.h"
#include "Clipnest/model/Store.h"
#include "Clipnest/model/StoredCollection.h"
#include "Clipnest/windows/MainWindowController.h"
#include "Clipnest/windows/Sidebar.h"
#include "support/Catalogue.h"
#include "support/ScreenshotFixture.h"
#include "support/StoreFixture.h"
#include "support/StoredClips.h"

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest;

/// The main window over a small store, in a light and a dark palette, saved beside the test program for a
/// person to look at.
class TestMainWindowScreens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sidebarGridAndFooter_data();
    void sidebarGridAndFooter();
};

void TestMainWindowScreens::initTestCase()
{
    QVERIFY(ScreenshotFixture::setUp());
}

// The rows fill the bool column "dark" that the test fetches, and their names become part of the
// picture's file name.
void TestMainWindowScreens::sidebarGridAndFooter_data()
{
    ScreenshotFixture::lightAndDarkRows();
}

// Fills a database with clips, one collection and one app, waits until everything is loaded, then
// shows the window and saves what it draws. Checks come before the picture, so a half-filled
// window fails instead of being saved.
void TestMainWindowScreens::sidebarGridAndFooter()
{
    QFETCH(bool, dark);
    // Set before any widget exists, so the window is built with the right colours from the start.
    ScreenshotFixture::usePalette(dark);

    StoreFixture data;
    Database& database = data.database;
    // Thirty clips against the limit of 10 set below give more than one page, so the footer has
    // paging to show.
    for (int i = 0; i < 30; ++i)
        StoredClips::insert(database, StoredClips::text(u"Meeting note %1: bring the slides"_s.arg(i), 100 - i));
    StoredCollection collection;
    collection.id = QUuid::createUuid();
    collection.name = u"Recipes"_s;
    collection.icon = u"star"_s;
    collection.color = u"Blue"_s;
    collection.createdAt = QDateTime::currentDateTimeUtc();
    const auto context = database.backgroundContext();
    // performAndWait() returns after the block has run, so the collection is in the context before
    // the folders are loaded.
    context->performAndWait([&] { QVERIFY(context->insert(StoredCollection::entityName, collection.values())); });
    Store store;
    // Has to precede the controller, so that the first load already uses the limit.
    store.update([](Preference& preference) { preference.fetchLimit = Preference::FetchLimit::l10; });
    AppLoader apps(database);
    FolderLoader& folders = *data.folders;
    apps.load(context);
    data.loadFolders();
    apps.addIfNeeded({std::nullopt, u"Editor"_s, {}, u"org.example.Editor"_s});
    // Both lists must be filled before the window opens, or the sidebar could be drawn without its
    // entries.
    QTRY_COMPARE(apps.apps().size(), 1u);
    QTRY_COMPARE(folders.folders().size(), 1u);

    MainWindowController manager({.store = store,
                                  .database = database,
                                  .apps = apps,
                                  .folders = folders,
                                  .listServices = ClipListServices::none(),
                                  .settingsPath = data.folder.root() + u"/defaults.ini"_s});
    manager.show(Category::all());
    MainWindow& window = manager.window();
    // A fixed size keeps the pictures comparable between palettes and runs.
    window.resize(1280, 800);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The first page holds 10 of the 30 clips.
    QTRY_COMPARE(window.listState().items().size(), 10u);
    QTRY_VERIFY(window.listState().main().pagination.pageCount >= 2);
    // Keeps the event loop running a little longer, so that outstanding layout and paint events
    // are handled before the grab.
    QTest::qWait(300);
    QVERIFY(window.sidebar().texts().contains(u"Recipes"_s));
    // Comparing with an empty list, not just testing for emptiness, makes a failure print the
    // difference.
    QCOMPARE(Catalogue::rawKeys(&window), QStringList());

    // grab() renders the widget itself, so the picture has no window frame and nothing that covers
    // the window on screen.
    const QImage shot = window.grab().toImage();
    QVERIFY(!shot.isNull());
    const QDir dir(QCoreApplication::applicationDirPath() + u"/screenshots"_s);
    // mkpath(".") creates the folder itself and also succeeds when it already exists.
    QVERIFY(dir.mkpath(u"."_s));
    // The row's name in the file name keeps one palette's picture from overwriting the other's.
    QVERIFY(shot.save(dir.filePath(u"main-window-%1.png"_s.arg(QString::fromLatin1(QTest::currentDataTag())))));
}

QTEST_MAIN(TestMainWindowScreens)
#include "TestMainWindowScreens.moc"
