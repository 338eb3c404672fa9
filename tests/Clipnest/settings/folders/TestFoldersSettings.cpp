// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/list/FolderIconView.h"
#include "Clipnest/model/Database.h"
#include "Clipnest/model/FolderLoader.h"
#include "Clipnest/model/StoredClip.h"
#include "Clipnest/settings/FoldersSettingsView.h"
#include "Clipnest/settings/RouteView.h"
#include "Clipnest/windows/EditFolderView.h"
#include "Platform/store/Context.h"
#include "support/Catalogue.h"
#include "support/StoreFixture.h"
#include "support/StoredClips.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest;

// Drives the collections settings pane against a store that is built anew for each test, so no
// test sees another's folders or clips. Folders are written either through the pane's own editor
// or straight through a background context, and the tests then poll the pane's list until it has
// caught up. The add, edit and reorder tests get their pane from the route builder, while the
// delete test constructs the view itself to supply its own question callback. The fixture must
// exist before any view and outlive it.
class TestFoldersSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(Catalogue::installEnglish()); }
    void init();
    void cleanup();
    void addAndEditGoThroughTheEditor();
    void deleteAsksAndKeepsTheClipsInNoCollection();
    void reorderRewritesTheCreationDates();

private:
    void addFolder(const QString& name, const QString& color = u"Red"_s);
    /// The pane as the settings window builds it for its route.
    FoldersSettingsView* pane();

    std::unique_ptr<StoreFixture> m_data;
    std::unique_ptr<QWidget> m_window;
};

void TestFoldersSettings::init()
{
    m_data = std::make_unique<StoreFixture>();
    m_data->loadFolders();
    m_window = std::make_unique<QWidget>();
    m_window->resize(800, 600);
}

void TestFoldersSettings::cleanup()
{
    // The window goes first because the pane inside it was built with pointers to the database and
    // folder loader held by m_data.
    m_window.reset();
    m_data.reset();
}

// Both results are discarded, so a failed add or save shows only as a list count that the calling
// test never reaches.
void TestFoldersSettings::addFolder(const QString& name, const QString& color)
{
    const auto context = m_data->database.backgroundContext();
    context->performAndWait([&] {
        (void)FolderLoader::add(*context, name, color, u"star.fill"_s);
        (void)context->save();
    });
}

// Returns null and leaves the window hidden when the route builds some other kind of widget. The
// pane is sized by hand to the window's 800 by 600, as no layout does it here.
FoldersSettingsView* TestFoldersSettings::pane()
{
    QWidget* built = RouteView::build(
        Route::settingsFolders, {.database = &m_data->database, .folderLoader = &*m_data->folders}, m_window.get());
    auto* view = qobject_cast<FoldersSettingsView*>(built);
    if (view) {
        built->resize(m_window->size());
        m_window->show();
    }
    return view;
}

void TestFoldersSettings::addAndEditGoThroughTheEditor()
{
    FoldersSettingsView* view = pane();
    QVERIFY(view);
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QCOMPARE(view->list()->count(), 0);
    QCOMPARE(Catalogue::rawKeys(m_window.get()), QStringList());

    view->addButton()->click();
    QVERIFY(view->editor());
    // No folder in the editor marks it as adding a new one rather than editing.
    QVERIFY(!view->editor()->folder());
    view->editor()->nameField()->setPlainText(u"Work"_s);
    view->editor()->save();
    QTRY_VERIFY(!view->editor());
    QTRY_COMPARE(view->list()->count(), 1);
    addFolder(u"Later"_s, u"Mauve"_s);
    QTRY_COMPARE(view->list()->count(), 2);
    // Newest first; a colour of no name draws green.
    QCOMPARE(view->folderAt(0)->name, u"Later"_s);
    const auto* icon = view->list()->itemWidget(view->list()->item(0))->findChild<FolderIconView*>();
    QVERIFY(icon);
    QCOMPARE(icon->color(), color(Folder::EnumColor::green));

    // Work sits in row 1 because Later, added after it, took row 0.
    view->perform(FoldersSettingsView::Action::edit, *view->folderAt(1));
    QVERIFY(view->editor());
    QCOMPARE(view->editor()->name(), u"Work"_s);
    QTest::keyClick(view->editor(), Qt::Key_Escape);
    QTRY_VERIFY(!view->editor());
    QCOMPARE(view->folderAt(1)->name, u"Work"_s);
}

void TestFoldersSettings::deleteAsksAndKeepsTheClipsInNoCollection()
{
    bool answer = false;
    int asked = 0;
    // The callback captures both variables by reference, so the test can change the answer between
    // two calls on the same view and count how often it was asked.
    FoldersSettingsView view(*m_data->folders, m_data->database, [&](QWidget*, const Folder&) {
        ++asked;
        return answer;
    });
    addFolder(u"Work"_s);
    QTRY_COMPARE(view.list()->count(), 1);
    // A copy, since the folder is still needed after its row has gone.
    const Folder work = *view.folderAt(0);
    StoredClip plain = StoredClips::text(u"plain"_s);
    plain.collectionId = work.id;
    StoredClip locked = StoredClips::text(u"locked"_s);
    locked.collectionId = work.id;
    locked.locked = true;
    const Platform::ObjectId plainId = StoredClips::insert(m_data->database, plain);
    const Platform::ObjectId lockedId = StoredClips::insert(m_data->database, locked);

    view.perform(FoldersSettingsView::Action::remove, work);
    QCOMPARE(asked, 1);
    // Polling would pass at once on the old count of 1, so a fixed wait gives an unwanted deletion
    // time to show.
    QTest::qWait(100);
    QCOMPARE(view.list()->count(), 1);

    answer = true;
    view.perform(FoldersSettingsView::Action::remove, work);
    QTRY_COMPARE(view.list()->count(), 0);
    const auto context = m_data->database.backgroundContext();
    // A failing QVERIFY in this block leaves the lambda only, and the test function carries on
    // after it.
    context->performAndWait([&] {
        // Both clips stay, in no collection, and the change is saved.
        for (const Platform::ObjectId& id : {plainId, lockedId}) {
            const auto object = context->existingObject(id);
            QVERIFY(object);
            QVERIFY(!StoredClip::fromObject(*object).collectionId);
        }
        QVERIFY(!context->hasChanges());
    });
    // A collection already gone: nothing happens, nothing is said.
    view.perform(FoldersSettingsView::Action::remove, work);
    QCOMPARE(StoredClips::stored(m_data->database).size(), 2);
}

void TestFoldersSettings::reorderRewritesTheCreationDates()
{
    addFolder(u"One"_s);
    addFolder(u"Two"_s);
    addFolder(u"Three"_s);
    FoldersSettingsView* view = pane();
    QTRY_COMPARE(view->list()->count(), 3);
    QCOMPARE(view->folderAt(0)->name, u"Three"_s);
    // Taken before the move, so it is a lower bound for the clock reading the reorder uses.
    const QDateTime before = QDateTime::currentDateTimeUtc();
    // The last row dragged to the top.
    QVERIFY(view->list()->model()->moveRow(QModelIndex(), 2, QModelIndex(), 0));
    QTRY_COMPARE(m_data->folders->folders().front().name, u"One"_s);
    // The rows were Three, Two, One; moving row 2 to row 0 pushes the other two down and keeps
    // their order.
    QStringList names;
    for (const Folder& folder : m_data->folders->folders())
        names << folder.name;
    QCOMPARE(names, (QStringList{u"One"_s, u"Three"_s, u"Two"_s}));
    // Now minus the position in seconds, one clock reading for all.
    const std::vector<Folder> stored = FolderFetcher::fetch(m_data->database);
    QVERIFY(stored[0].createdAt >= before.addMSecs(-1));
    // With a first date of T, the next two are T - 1 s and T - 2 s. msecsTo is negative towards an
    // earlier date, hence -1000 for each step, and newest-first sorting gives back the dragged
    // order.
    QCOMPARE(stored[0].createdAt.msecsTo(stored[1].createdAt), -1000);
    QCOMPARE(stored[1].createdAt.msecsTo(stored[2].createdAt), -1000);
    QTRY_COMPARE(view->folderAt(0)->name, u"One"_s);
}

QTEST_MAIN(TestFoldersSettings)
#include "TestFoldersSettings.moc"
