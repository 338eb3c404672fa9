// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/list/ClipListServices.h"
#include "Clipnest/list/ClipListState.h"
#include "Clipnest/list/CollectionView.h"
#include "Clipnest/model/Database.h"
#include "Clipnest/model/FolderLoader.h"
#include "Clipnest/model/Store.h"
#include "Clipnest/windows/CollectionStrip.h"
#include "Clipnest/windows/FolderChip.h"
#include "Clipnest/windows/FolderDrop.h"
#include "Clipnest/windows/SideWindowView.h"
#include "Platform/pasteboard/PasteboardMimeData.h"
#include "support/Catalogue.h"
#include "support/StoreFixture.h"
#include "support/StoredClips.h"

#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest;

// Exercises the strip of collection chips in the side window against a real store fixture. QtTest
// runs init() and cleanup() around each test function and each data row, so the tests share
// members but no stored data. Folders are written through a background context and reach the strip
// later by way of the folder loader, so the tests retry until the chips are there. A chip click
// travels on to the list state and its loading; a drop ends in the stored clip, which is read back
// from the database instead of from the list.
class TestCollectionStrip : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(Catalogue::installEnglish()); }
    void init();
    void cleanup();
    void chipClickSelectsAndReloads();
    void chipsFollowTheEdge();
    void dropOfAClipIdFilesTheStoredClip_data();
    void dropOfAClipIdFilesTheStoredClip();

private:
    Platform::ObjectId addFolder(const QString& name);
    /// The stored collection of the clip, read on the store's own queue.
    std::optional<QUuid> storedCollection(const Platform::ObjectId& clip);

    std::unique_ptr<StoreFixture> m_data;
    std::unique_ptr<Store> m_store;
    std::unique_ptr<ClipListState> m_list;
    std::unique_ptr<SideWindowView> m_view;
    int m_manages = 0;
};

void TestCollectionStrip::init()
{
    m_data = std::make_unique<StoreFixture>();
    m_store = std::make_unique<Store>();
    m_data->loadFolders();
    // The callback reads the store's preference when it is called, so a position changed in
    // mid-test is what the list sees next. It needs m_store to be set by then.
    m_list = std::make_unique<ClipListState>(ClipListState::Place::side, m_data->database, ClipListServices::none(),
                                             [this] { return m_store->preference(); });
    m_view =
        std::make_unique<SideWindowView>(*m_list, *m_store, SideWindowView::Window{.isMovable = [] { return false; }});
    // One test object serves all test functions, so the counter would otherwise carry clicks over
    // from an earlier one.
    m_manages = 0;
    m_view->setCollections(*m_data->folders);
    connect(m_view.get(), &SideWindowView::manageCollectionsRequested, this, [this] { ++m_manages; });
    m_view->resize(1280, 334);
}

void TestCollectionStrip::cleanup()
{
    // The view was built on references to the list and the list on the fixture's database, so they
    // go in that order.
    m_view.reset();
    m_list.reset();
    m_data.reset();
}

Platform::ObjectId TestCollectionStrip::addFolder(const QString& name)
{
    Platform::ObjectId id;
    // performAndWait returns after the block has run, so the id is set when it is returned. The
    // chip is not there yet at that point; callers wait for the chip count.
    const auto context = m_data->database.backgroundContext();
    context->performAndWait([&] {
        id = *FolderLoader::add(*context, name, u"Red"_s, u"coffee"_s);
        (void)context->save();
    });
    return id;
}

// Returns nullopt both for a clip in no collection and for an id with no stored object, so a test
// must know the clip exists before it reads nullopt as "in no collection".
std::optional<QUuid> TestCollectionStrip::storedCollection(const Platform::ObjectId& clip)
{
    std::optional<QUuid> found;
    const auto context = m_data->database.backgroundContext();
    context->performAndWait([&] {
        if (const auto object = context->existingObject(clip))
            found = StoredClip::fromObject(*object).collectionId;
    });
    return found;
}

void TestCollectionStrip::chipClickSelectsAndReloads()
{
    CollectionStrip* strip = m_view->collectionStrip();
    QVERIFY(strip);
    // No collections: only the manage button.
    QVERIFY(strip->chips().isEmpty());
    strip->manageButton()->click();
    // Compared without a retry: the request has to be emitted within the click itself.
    QCOMPARE(m_manages, 1);

    addFolder(u"Work"_s);
    addFolder(u"Recipes"_s);
    QTRY_COMPARE(strip->chips().size(), 2);
    // The loader's order: newest first.
    QCOMPARE(strip->chips().first()->folder().name, u"Recipes"_s);
    // A copy, so it still holds the old name when the folder is renamed further down.
    const Folder recipes = strip->chips().first()->folder();
    StoredClip filed = StoredClips::text(u"soup"_s);
    filed.collectionId = recipes.id;
    StoredClips::insert(m_data->database, filed);
    // The second clip is in no collection, so selecting Recipes must bring the list from two items
    // down to one.
    StoredClips::insert(m_data->database, StoredClips::text(u"elsewhere"_s));
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    QTRY_COMPARE(m_list->items().size(), 2u);
    QCOMPARE(Catalogue::rawKeys(m_view.get()), QStringList());

    QSignalSpy loads(&m_list->loadingState(), &LoadingState::isLoadingChanged);
    QTest::mouseClick(strip->chips().first(), Qt::LeftButton);
    QCOMPARE(m_list->sideWindowState().selection(), ClipListState::Side::Selection::collection(recipes));
    QVERIFY(strip->chips().first()->isSelected());
    QVERIFY(!strip->chips().last()->isSelected());
    QTRY_COMPARE(m_list->items().size(), 1u);
    QCOMPARE(m_list->items().front().string, u"soup"_s);
    // The spy records loads ending as well as starting. Only changes to true count, so one
    // complete load adds 1 and not 2.
    const auto started = [&loads] {
        return std::count_if(loads.cbegin(), loads.cend(),
                             [](const QList<QVariant>& change) { return change.first().toBool(); });
    };
    QCOMPARE(started(), 1);
    // Clicking the selected chip again loads again and keeps the collection.
    QTest::mouseClick(strip->chips().first(), Qt::LeftButton);
    // The count goes from 1 to 2 with no wait in between, so the load must start inside the click.
    QCOMPARE(started(), 2);
    QCOMPARE(m_list->sideWindowState().selection(), ClipListState::Side::Selection::collection(recipes));
    // A renamed collection keeps its chip selected.
    Folder renamed = recipes;
    renamed.name = u"Cooking"_s;
    // Only the name differs, the id is the same. A strip that recognised its selection by name
    // would lose it here.
    m_data->folders->update(renamed);
    QTRY_COMPARE(strip->chips().first()->folder().name, u"Cooking"_s);
    QVERIFY(strip->chips().first()->isSelected());
}

void TestCollectionStrip::chipsFollowTheEdge()
{
    addFolder(u"Work"_s);
    CollectionStrip* strip = m_view->collectionStrip();
    QTRY_COMPARE(strip->chips().size(), 1);
    // The right edge's column shows icons only, their names as tooltips.
    QVERIFY(!strip->isNamed());
    FolderChip* chip = strip->chips().first();
    QCOMPARE(chip->toolTip(), u"Work"_s);
    // The 40 pixel mark tells the two forms apart: a chip with only an icon stays below it, one
    // with its name goes above it.
    QVERIFY(chip->sizeHint().width() < 40);
    m_store->update([](Preference& preference) { preference.position = Preference::Position::top; });
    QVERIFY(strip->isNamed());
    // Fetched again after the update, so the test does not rely on the strip keeping its chip
    // objects when the edge changes.
    chip = strip->chips().first();
    QVERIFY(chip->toolTip().isEmpty());
    QVERIFY(chip->sizeHint().width() > 40);
    QCOMPARE(chip->sizeHint().height(), FolderChip::chipHeight);
    // The search replaces the column's row, chips and all; the bar keeps its chips.
    m_view->show();
    m_list->setSideWindowSelection(ClipListState::Side::Selection::search(), QString());
    QVERIFY(strip->isVisible());
    // The search is still selected; only the edge changes, so the strip's disappearance comes from
    // the column layout.
    m_store->update([](Preference& preference) { preference.position = Preference::Position::left; });
    QVERIFY(!strip->isVisible());
}

// "accepted" is what the drag events report, "moves" is whether the stored clip changes
// collection. They are separate because a drop can be taken without effect, as with text that is
// no UUID.
void TestCollectionStrip::dropOfAClipIdFilesTheStoredClip_data()
{
    QTest::addColumn<bool>("ownDrag");
    QTest::addColumn<QString>("payload");
    QTest::addColumn<bool>("startsInTarget");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("moves");
    // "%1" stands for the dragged clip's id; an empty payload is an item without the id's type.
    QTest::newRow("a clip the list does not show") << true << u"%1"_s << false << true << true;
    QTest::newRow("with a trailing line break") << true << u"%1\n"_s << false << true << true;
    QTest::newRow("on its own collection it stays") << true << u"%1"_s << true << true << false;
    QTest::newRow("no UUID: accepted, nothing changes") << true << u"buy milk"_s << false << true << false;
    // A fresh UUID is well formed but matches no stored clip. The payload has no "%1", so arg()
    // leaves it as it is.
    QTest::newRow("an id of no clip") << true << QUuid::createUuid().toString() << false << true << false;
    QTest::newRow("an item without an id is refused") << true << QString() << false << false << false;
    QTest::newRow("another program's drag is refused") << false << u"%1"_s << false << false << false;
}

void TestCollectionStrip::dropOfAClipIdFilesTheStoredClip()
{
    QFETCH(bool, ownDrag);
    QFETCH(QString, payload);
    QFETCH(bool, startsInTarget);
    QFETCH(bool, accepted);
    QFETCH(bool, moves);

    addFolder(u"Work"_s);
    addFolder(u"Recipes"_s);
    CollectionStrip* strip = m_view->collectionStrip();
    QTRY_COMPARE(strip->chips().size(), 2);
    // Chips are ordered newest first, so the last one is Work, added first, and the first one is
    // Recipes.
    const Folder target = strip->chips().last()->folder();
    const Folder shown = strip->chips().first()->folder();
    StoredClip clip = StoredClips::text(u"dragged"_s);
    if (startsInTarget)
        clip.collectionId = target.id;
    const Platform::ObjectId stored = StoredClips::insert(m_data->database, clip);
    // The side window shows the other collection, so the list holds no record of the dragged clip.
    m_view->show();
    m_list->setSideWindowSelection(ClipListState::Side::Selection::collection(shown), QString());
    QTRY_VERIFY(!m_list->loadingState().isLoading());
    QVERIFY(m_list->items().empty());

    // A drag of the program's own lists carries its items; another program's only its formats, even when it
    // names the id's type.
    const QByteArray bytes = payload.arg(clip.id->toString(QUuid::WithoutBraces).toUpper()).toUtf8();
    using Platform::PasteboardType;
    // For the empty payload the item holds a file URL instead, so the refusal is due to the
    // missing type and not to an empty value. Otherwise the clip's id goes in upper case without
    // braces, so the match must not depend on case.
    const Platform::PasteboardItem item =
        payload.isEmpty() ? Platform::PasteboardItem::withData({{PasteboardType::fileUrl(), "file:///tmp/a.txt"}})
                          : Platform::PasteboardItem::withData({{PasteboardType::toDoItem(), bytes}});
    Platform::PasteboardMimeData own({item});
    QMimeData foreign;
    foreign.setData(u"application/x-clipnest-clip-id"_s, bytes);
    foreign.setData(u"public.to-do-item"_s, bytes);
    // Bound by reference, so an own drag still arrives as a PasteboardMimeData object and not as a
    // plain QMimeData.
    QMimeData& mime = ownDrag ? static_cast<QMimeData&>(own) : foreign;
    FolderChip* chip = strip->chips().last();
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(chip, &enter);
    QCOMPARE(enter.isAccepted(), accepted);
    // The drop is sent even after a refused enter, so the chip must refuse it on its own account.
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(chip, &drop);
    QCOMPARE(drop.isAccepted(), accepted);

    // The target is expected both after a move and for a clip that began there. For "an id of no
    // clip" both flags are false, so the clip must still be in no collection.
    const std::optional<QUuid> expected = (moves || startsInTarget) ? std::optional(target.id) : std::nullopt;
    if (moves)
        QTRY_COMPARE(storedCollection(stored), expected);
    // Also runs for rows that change nothing: a write that came late would show up after this
    // pause, while an immediate check would miss it.
    QTest::qWait(100);
    QCOMPARE(storedCollection(stored), expected);
}

QTEST_MAIN(TestCollectionStrip)
#include "TestCollectionStrip.moc"
