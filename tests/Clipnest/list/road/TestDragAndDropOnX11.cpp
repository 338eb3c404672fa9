// SPDX-License-Identifier: GPL-3.0-or-later
// Clips dragged out of the program's lists into another program, and files dragged from another program into a
// list, on a private X11 display: real XDND between two processes, the mouse played by xdotool.
#include "Clipnest/app/Program.h"
#include "Clipnest/list/ClipListState.h"
#include "Clipnest/list/CollectionView.h"
#include "Clipnest/list/CollectionViewController.h"
#include "Clipnest/model/Database.h"
#include "Clipnest/model/FolderLoader.h"
#include "Clipnest/model/StoredClip.h"
#include "Clipnest/windows/MainWindowController.h"
#include "Clipnest/windows/SideWindow.h"
#include "Clipnest/windows/SideWindowController.h"
#include "Clipnest/windows/SideWindowView.h"
#include "Clipnest/windows/Sidebar.h"
#include "Platform/pasteboard/PasteboardItem.h"
#include "Platform/store/Context.h"
#include "support/AssembledProgram.h"
#include "support/DragDropPeer.h"
#include "support/TestDataFolder.h"
#include "support/XUser.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using namespace Clipnest;

// Runs one assembled program for all tests and lets real mouse drags pass between its lists and a
// peer process. A test puts clips in, finds the screen point of a row, starts a drag, then reads
// the outcome from the peer's report and from the store. The tests must run in the order declared,
// because each builds on the clips the earlier ones left: the text clip of the first is still
// there in the last. Dragging and storing both take time, so most outcomes are polled with a
// generous limit.
class TestDragAndDropOnX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void textClipDraggedIntoAnotherProgramDeliversItsText();
    void fileClipMovedAwayByAnotherProgramIsDeleted();
    void threeFilesFromAnotherProgramMakeOneClip();
    void clipDroppedOnACollectionRowIsFiledThere();
    void clipDroppedOnAnotherClipMovesAboveIt();

private:
    /// The stored clips as "kind|text", newest first.
    QStringList stored() const;
    /// The collection of the stored clip of `text`.
    std::optional<QUuid> collectionOf(const QString& text) const;
    /// The side window on screen with its list showing `count` clips.
    CollectionView* showSideWindow(std::size_t count);
    QPoint centreOfRow(CollectionView& list, int row) const;
    QString file(const QString& name) const;

    // Declared before the program, so it is destroyed after it.
    std::unique_ptr<TestDataFolder> m_folder;
    std::unique_ptr<Program> m_program;
    QTemporaryDir m_files;
};

void TestDragAndDropOnX11::initTestCase()
{
    // A drag between processes needs the real X11 platform. On any other, such as offscreen, this
    // comparison fails, and Qt Test then skips the remaining tests.
    QCOMPARE(QGuiApplication::platformName(), u"xcb"_s);
    m_folder = std::make_unique<TestDataFolder>();
    m_program = AssembledProgram::assemble({.loadFolders = true});
}

// Lets queued clipboard work finish before the program is torn down. The checks for null matter
// when `initTestCase` stopped before the program was assembled.
void TestDragAndDropOnX11::cleanupTestCase()
{
    if (m_program && m_program->clipboard)
        m_program->clipboard->waitForQueue();
    m_program.reset();
}

QStringList TestDragAndDropOnX11::stored() const
{
    QStringList clips;
    const auto context = Database::shared().backgroundContext();
    // Blocks until the closure has run, so it can fill the local list by reference.
    context->performAndWait([&] {
        Platform::FetchRequest request(StoredClip::entityName);
        request.sortDescriptors = {{u"createdAt"_s, false}};
        // A failed fetch counts as no clips, so it shows up in the tests as a wrong list.
        for (const auto& object : context->fetch(request).value_or(std::vector<Platform::ManagedObject>())) {
            const StoredClip clip = StoredClip::fromObject(object);
            // A missing kind or text becomes an empty string, which keeps the bar in place.
            clips.append(clip.itemType.value_or(QString()) + u'|' + clip.string.value_or(QString()));
        }
    });
    return clips;
}

// Gives nullopt both when no clip has this text and when the clip is in no collection, so a caller
// that wants to tell these apart must also check `stored`. The text must be unique, since the last
// match wins.
std::optional<QUuid> TestDragAndDropOnX11::collectionOf(const QString& text) const
{
    std::optional<QUuid> collection;
    const auto context = Database::shared().backgroundContext();
    context->performAndWait([&] {
        for (const auto& object : context->fetch(Platform::FetchRequest(StoredClip::entityName))
                                      .value_or(std::vector<Platform::ManagedObject>())) {
            const StoredClip clip = StoredClip::fromObject(object);
            if (clip.string == text)
                collection = clip.collectionId;
        }
    });
    return collection;
}

// Returns null if the window does not finish sliding in or the list does not reach `count` clips,
// each within five seconds; callers check this before using the pointer. A window that is already
// visible is left as it is.
CollectionView* TestDragAndDropOnX11::showSideWindow(std::size_t count)
{
    SideWindow& window = m_program->sideWindowController->window();
    if (!window.isVisible()) {
        // The spy is set up before the slide starts, so the end of a quick slide cannot be missed.
        QSignalSpy slid(&window, &SideWindow::slideFinished);
        window.placeSideWindow(true);
        if (!slid.wait(5000))
            return nullptr;
    }
    auto* view = qobject_cast<SideWindowView*>(window.contentView());
    CollectionView* list = view ? view->listView() : nullptr;
    if (!list || !QTest::qWaitFor([&] { return m_program->sideList->items().size() == count; }, 5000))
        return nullptr;
    QTest::qWait(300); // the window manager's placing and the first paint
    return list;
}

QPoint TestDragAndDropOnX11::centreOfRow(CollectionView& list, int row) const
{
    // `visualRect` is relative to the viewport, while the mouse is moved in screen coordinates.
    return list.viewport()->mapToGlobal(list.visualRect(list.model()->index(row, 0)).center());
}

QString TestDragAndDropOnX11::file(const QString& name) const
{
    const QString path = m_files.filePath(name);
    QFile out(path);
    if (out.open(QIODevice::WriteOnly))
        out.write("contents of " + name.toUtf8());
    return path;
}

void TestDragAndDropOnX11::textClipDraggedIntoAnotherProgramDeliversItsText()
{
    m_program->clipboard->addItem(std::nullopt, u"dragged words"_s);
    // The clip is stored after `addItem` has returned, hence the polling.
    QTRY_COMPARE(stored(), QStringList{u"Text|dragged words"_s});
    CollectionView* list = showSideWindow(1);
    QVERIFY(list);

    DragDropPeer target;
    // Opens the peer at a fixed place on the screen, which leaves the dragged row uncovered.
    QVERIFY(target.start({u"--at"_s, u"900"_s, u"300"_s}));
    // The drag is played by a process of its own, so this program's main loop stays free to serve
    // it. The pointer must be kept until the drag is over, because destroying a QProcess kills it.
    const std::unique_ptr<QProcess> drag = XUser::startDrag(centreOfRow(*list, 0), target.centre());
    QTRY_VERIFY_WITH_TIMEOUT(target.lastDrop().has_value(), 15000);
    const DragDropPeer::Drop drop = *target.lastDrop();
    QCOMPARE(drop.text, u"dragged words"_s);
    // This peer copies. The action matters to the source, as only a move may remove the clip.
    QCOMPARE(drop.action, Qt::CopyAction);
    // The clip's id travels under a type of the program's own, never under a public name.
    QVERIFY2(drop.formats.contains(u"application/x-clipnest-clip-id"_s), qPrintable(drop.formats.join(u' ')));
    QVERIFY(!drop.formats.contains(u"public.to-do-item"_s));
    // The drop can be reported before the mouse process has ended, so the list's drag state is
    // looked at only after both.
    QTRY_VERIFY_WITH_TIMEOUT(drag->state() == QProcess::NotRunning, 10000);
    QVERIFY(list->controller().dragIndexPaths().empty());
    // A copy takes nothing away.
    QTest::qWait(int(CollectionViewController::movedClipsCheckDelay.count()) + 300);
    // That the clip stays can only be shown once the delayed check for moved clips has had its
    // turn, hence the wait of that delay plus 300 ms.
    QCOMPARE(stored(), QStringList{u"Text|dragged words"_s});
}

void TestDragAndDropOnX11::fileClipMovedAwayByAnotherProgramIsDeleted()
{
    const QString path = file(u"report.txt"_s);
    ClipboardManager& manager = *m_program->clipboard;
    // Puts a file clip in by way of a pasteboard item with a file URL, in the encoded form in
    // which such URLs travel.
    manager.save(manager.detections({Platform::PasteboardItem::withData(
                     {{Platform::PasteboardType::fileUrl(), QUrl::fromLocalFile(path).toEncoded()}})}),
                 std::nullopt, std::nullopt, ClipboardApp::ownApp());
    QTRY_COMPARE(stored().size(), 2);
    // A file clip keeps the plain path as its text. It is the newest clip and therefore row 0 in
    // the drag below.
    QCOMPARE(stored().first(), u"File|"_s + path);
    CollectionView* list = showSideWindow(2);
    QVERIFY(list);

    // A file manager that moves what is dropped on it.
    QTemporaryDir elsewhere;
    DragDropPeer target;
    QVERIFY(target.start({u"--at"_s, u"900"_s, u"300"_s, u"--move-to"_s, elsewhere.path()}));
    const std::unique_ptr<QProcess> drag = XUser::startDrag(centreOfRow(*list, 0), target.centre());
    QTRY_VERIFY_WITH_TIMEOUT(target.lastDrop().has_value(), 15000);
    // The peer gets the URL and not the path, so the comparison converts it first.
    QCOMPARE(target.lastDrop()->uris, QStringList{QUrl::fromLocalFile(path).toString()});
    QCOMPARE(target.lastDrop()->action, Qt::MoveAction);
    // The peer moves the file itself, and that may come after its report of the drop.
    QTRY_VERIFY(QFile::exists(QDir(elsewhere.path()).filePath(u"report.txt"_s)));
    // The clip outlives the drag by a moment, then goes with its file; the text clip stays.
    QTRY_COMPARE_WITH_TIMEOUT(stored(), QStringList{u"Text|dragged words"_s}, 5000);
}

void TestDragAndDropOnX11::threeFilesFromAnotherProgramMakeOneClip()
{
    const QStringList files{file(u"one.txt"_s), file(u"two.txt"_s), file(u"three.txt"_s)};
    // Takes the side window off the screen, so that it cannot catch the drop meant for the main
    // window.
    m_program->sideWindowController->window().placeSideWindow(false);
    MainWindowController& main = *m_program->mainWindow;
    main.show(Category::all());
    MainWindow& window = main.window();
    // A fixed place keeps the drop point clear of the peer's window, which opens at 1280, 300.
    window.move(0, 60);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Only the text clip is left from the tests before.
    QTRY_COMPARE(window.listState().items().size(), std::size_t(1));
    QTest::qWait(300);
    CollectionView& grid = window.grid();

    // The other program opens over the main window's right side, well away from where the drop goes.
    DragDropPeer source;
    // This time the peer is the source: the files after `--drag` are what it offers.
    QVERIFY(source.start(QStringList{u"--at"_s, u"1280"_s, u"300"_s, u"--drag"_s} + files));
    // A point inside the grid's viewport, turned into the screen position where the mouse lets go.
    const QPoint onList = grid.viewport()->mapToGlobal(QPoint(120, 160));
    const std::unique_ptr<QProcess> drag = XUser::startDrag(source.centre(), onList);
    // The source is told that its files were copied, so it has no reason to remove them.
    QTRY_COMPARE_WITH_TIMEOUT(source.dragResult(), std::optional(Qt::CopyAction), 15000);
    QTRY_COMPARE_WITH_TIMEOUT(stored().size(), 2, 5000);
    // Three files add one clip, from 1 stored to 2. Its text is the three paths in the order they
    // were offered, one per line.
    QCOMPARE(stored().first(), u"Multiple Files|"_s + files.join(u'\n'));
    QTRY_COMPARE(window.listState().items().size(), std::size_t(2));
}

void TestDragAndDropOnX11::clipDroppedOnACollectionRowIsFiledThere()
{
    FolderLoader& folders = *m_program->folderLoader;
    folders.add(u"Work"_s, u"Red"_s, u"star.fill"_s);
    // The new folder appears in the loader some time after `add`, and its id is needed for the
    // comparison below.
    QTRY_VERIFY(!folders.folders().empty());
    const Folder work = folders.folders().front();
    MainWindow& window = m_program->mainWindow->window();
    Sidebar& sidebar = window.sidebar();
    // The sidebar gets its row separately from the loader, and the row's position can be asked for
    // only once it exists.
    QTRY_VERIFY(sidebar.rowOf(Category::folder(work)) >= 0);
    QTest::qWait(200); // laid out
    const QPoint onRow = sidebar.viewport()->mapToGlobal(
        sidebar.visualItemRect(sidebar.item(sidebar.rowOf(Category::folder(work)))).center());

    CollectionView& grid = window.grid();
    // Makes sure that the last of the two clips, row 1, is the one meant to be dragged.
    QCOMPARE(window.listState().items().back().string, u"dragged words"_s);
    const std::unique_ptr<QProcess> drag = XUser::startDrag(centreOfRow(grid, 1), onRow);
    QTRY_COMPARE_WITH_TIMEOUT(collectionOf(u"dragged words"_s), std::optional(work.id), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(drag->state() == QProcess::NotRunning, 10000);
    // Filing changes the collection of the clip and makes no second one.
    QCOMPARE(stored().size(), 2);
}

void TestDragAndDropOnX11::clipDroppedOnAnotherClipMovesAboveIt()
{
    // The order is now third words, the files, dragged words.
    m_program->clipboard->addItem(std::nullopt, u"third words"_s);
    QTRY_COMPARE(stored().size(), 3);
    // Both windows would otherwise share the screen, and the main window could cover the rows to
    // be dragged.
    m_program->mainWindow->window().hide();
    CollectionView* list = showSideWindow(3);
    QVERIFY(list);
    QCOMPARE(m_program->sideList->items().front().string, u"third words"_s);
    // The newest clip dropped on the oldest lands just above it; the clip between keeps its place.
    const std::unique_ptr<QProcess> drag = XUser::startDrag(centreOfRow(*list, 0), centreOfRow(*list, 2));
    QTRY_VERIFY_WITH_TIMEOUT(drag->state() == QProcess::NotRunning, 15000);
    // The files were in the middle and are now first, because the clip above them moved down by
    // one place.
    const QString files = stored().first();
    QVERIFY2(files.startsWith(u"Multiple Files|"_s), qPrintable(files));
    // From 3, files, 1 to files, 3, 1: the moved clip lands directly above the one it was dropped
    // on.
    QTRY_COMPARE(stored().mid(1), (QStringList{u"Text|third words"_s, u"Text|dragged words"_s}));
    // The list on screen has to agree with the store, and it may follow a little later.
    QTRY_COMPARE(m_program->sideList->items().back().string, u"dragged words"_s);
}

QTEST_MAIN(TestDragAndDropOnX11)
#include "TestDragAndDropOnX11.moc"
