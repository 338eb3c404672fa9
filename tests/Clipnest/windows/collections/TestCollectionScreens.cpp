// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/list/ClipListServices.h"
#include "Clipnest/list/ClipListState.h"
#include "Clipnest/model/Database.h"
#include "Clipnest/model/FolderLoader.h"
#include "Clipnest/model/Store.h"
#include "Clipnest/windows/CollectionStrip.h"
#include "Clipnest/windows/EditFolderView.h"
#include "Clipnest/windows/FolderChip.h"
#include "Clipnest/windows/SideWindowView.h"
#include "Platform/store/Context.h"
#include "support/Catalogue.h"
#include "support/ScreenshotFixture.h"
#include "support/StoreFixture.h"
#include "support/StoredClips.h"

#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest;

/// The side window's collection strip along the top and in the right column, and the collection editor, in a
/// light and a dark palette, saved beside the test program for a person to look at.
class TestCollectionScreens : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the rows; if it fails, Qt Test skips the remaining tests.
    void initTestCase();
    void stripAndEditor_data();
    void stripAndEditor();
};

void TestCollectionScreens::initTestCase()
{
    QVERIFY(ScreenshotFixture::setUp());
}

void TestCollectionScreens::stripAndEditor_data()
{
    // The rows supply the dark flag, and their names end up in the file names, so the pictures of
    // one palette do not overwrite those of the other.
    ScreenshotFixture::lightAndDarkRows();
}

namespace
{

// A failed QVERIFY returns from this function only. The failure is recorded, but stripAndEditor()
// carries on with its next step.
void save(QWidget& widget, const QString& name)
{
    const QImage shot = widget.grab().toImage();
    QVERIFY(!shot.isNull());
    const QDir dir(QCoreApplication::applicationDirPath() + u"/screenshots"_s);
    // Creates the screenshots folder itself along with missing parents, and also succeeds when it
    // is already there.
    QVERIFY(dir.mkpath(u"."_s));
    QVERIFY(shot.save(dir.filePath(u"%1-%2.png"_s.arg(name, QString::fromLatin1(QTest::currentDataTag())))));
}

} // namespace

void TestCollectionScreens::stripAndEditor()
{
    QFETCH(bool, dark);
    // Set before any widget is built, so that they all start out with the row's palette.
    ScreenshotFixture::usePalette(dark);

    StoreFixture data;
    Database& database = data.database;
    const auto context = database.backgroundContext();
    // The folders are saved inside this block because loadFolders() reads them afterwards. Recipes
    // is stored with the name coffee, which Folder::symbol() maps to a cup.
    context->performAndWait([&] {
        (void)FolderLoader::add(*context, u"Work"_s, u"Blue"_s, u"briefcase"_s);
        (void)FolderLoader::add(*context, u"Recipes"_s, u"Orange"_s, u"coffee"_s);
        (void)FolderLoader::add(*context, u"Passwords"_s, u"Red"_s, u"lock.fill"_s);
        (void)FolderLoader::add(*context, u"Links to read"_s, u"Teal"_s, u"bookmark.fill"_s);
        (void)context->save();
    });
    for (int i = 0; i < 8; ++i)
        StoredClips::insert(database, StoredClips::text(u"Meeting note %1: bring the slides"_s.arg(i), 100 - i));
    Store store;
    store.update([](Preference& preference) { preference.position = Preference::Position::top; });
    FolderLoader& folders = *data.folders;
    data.loadFolders();
    // Waits until all four folders have arrived, since index 1 is used below for both the
    // selection and the editor.
    QTRY_COMPARE(folders.folders().size(), 4u);
    // The list asks the store for its preference through this lambda, so the store must outlive it
    // and a later change of position can be seen.
    ClipListState list(ClipListState::Place::side, database, ClipListServices::none(),
                       [&store] { return store.preference(); });
    SideWindowView view(list, store, {.isMovable = [] { return false; }});
    view.setCollections(folders);
    // Wide and low for the strip along the top; the right column below gets a narrow, tall size
    // instead.
    view.resize(1280, 334);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    list.setSideWindowSelection(ClipListState::Side::Selection::collection(folders.folders().at(1)), QString());
    // A fixed pause, as there is no condition to poll for: the view gets time to lay out and paint
    // before it is grabbed.
    QTest::qWait(400);
    QCOMPARE(Catalogue::rawKeys(&view), QStringList());
    save(view, u"collection-strip-top"_s);

    // The same view is reused, so this also exercises moving the strip while the window is open.
    store.update([](Preference& preference) { preference.position = Preference::Position::right; });
    view.resize(284, 700);
    QTest::qWait(400);
    save(view, u"collection-strip-right"_s);
    view.hide();

    EditFolderView editor(folders.folders().at(1), folders);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QTest::qWait(200);
    QCOMPARE(Catalogue::rawKeys(&editor), QStringList());
    save(editor, u"collection-editor"_s);

    // With no folder given, the editor starts empty as for a new collection. The icon is set
    // before showing so that the picture includes it.
    EditFolderView fresh(std::nullopt, folders);
    fresh.setIcon(u"star.fill"_s);
    fresh.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fresh));
    QTest::qWait(200);
    save(fresh, u"collection-editor-new"_s);
}

QTEST_MAIN(TestCollectionScreens)
#include "TestCollectionScreens.moc"
