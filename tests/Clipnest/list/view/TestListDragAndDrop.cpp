// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/capture/ClipboardManager.h"
#include "Clipnest/capture/DetectService.h"
#include "Clipnest/capture/IgnoreSettings.h"
#include "Clipnest/capture/RuleChecker.h"
#include "Clipnest/enrichment/BookmarkService.h"
#include "Clipnest/list/ClipActions.h"
#include "Clipnest/list/ClipKeyMap.h"
#include "Clipnest/list/ClipListServices.h"
#include "Clipnest/list/ClipListState.h"
#include "Clipnest/list/CollectionView.h"
#include "Clipnest/list/CollectionViewController.h"
#include "Clipnest/list/SideWindowQuickMode.h"
#include "Clipnest/model/Database.h"
#include "Clipnest/model/StoredClip.h"
#include "Clipnest/paste/CopyService.h"
#include "Platform/pasteboard/MemoryPasteboard.h"
#include "Platform/pasteboard/PasteboardMimeData.h"
#include "Platform/store/Context.h"
#include "support/CaptureParts.h"
#include "support/StoreFixture.h"
#include "support/StoredClips.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimeZone>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using namespace Clipnest;
using Platform::PasteboardItem;
using Platform::PasteboardType;

namespace
{

// Fixed and in UTC, so the dates do not depend on the time of the run or on a change to summer
// time. Tests give dates as seconds after it.
const QDateTime origin = QDateTime(QDate(2026, 12, 1), QTime(9, 0), QTimeZone::utc());

/// "A:4 B:3" as clips named A and B, made that many seconds after a fixed moment.
std::vector<std::pair<QString, int>> parseDates(const QString& list)
{
    // Splits at spaces, then at the colon: "A:4 B:3" becomes (A, 4) and (B, 3). A missing or
    // unreadable number counts as 0, and names can hold neither a space nor a colon.
    std::vector<std::pair<QString, int>> dates;
    for (const QString& entry : list.split(u' ', Qt::SkipEmptyParts))
        dates.emplace_back(entry.section(u':', 0, 0), entry.section(u':', 1).toInt());
    return dates;
}

} // namespace

/// Dragging clips out of a list and dropping on it, on the offscreen platform: the list's own drag moves its
/// clips by their dates, drops from elsewhere go through the capture path, and a drag that moved files away takes
/// their clips. The real store, the real capture engine and real files in a temporary folder.
class TestListDragAndDrop : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void reorderPlacesTheClipsJustAboveTheTarget_data();
    void reorderPlacesTheClipsJustAboveTheTarget();
    void ownDragDropsOnlyOnAnotherClip();
    void dropsFromElsewhereAreCopiesOfSomething_data();
    void dropsFromElsewhereAreCopiesOfSomething();
    void movedFilesTakeTheirUnlockedClips_data();
    void movedFilesTakeTheirUnlockedClips();

private:
    // Stores one clip for each entry of a list such as "A:4 B:3", with the date taken from the
    // entry.
    void insertDated(const QString& list);
    /// The stored clips, newest first, each as `describe` gives it.
    QStringList stored(const std::function<QString(const StoredClip&)>& describe) const;
    /// As "name:seconds after the fixed moment", joined by spaces.
    QString storedDates() const;
    /// As "kind|text".
    QStringList storedClips() const;
    void load();
    // Writes a small file of that name into `m_files` and gives its path. Calling it again
    // restores a file that an earlier row removed.
    QString file(const QString& name) const;

    // The pointers are filled from the store up to the view, each part using some made before it,
    // and cleanup() takes them down from the other end.
    std::unique_ptr<StoreFixture> m_data;
    std::unique_ptr<Platform::MemoryPasteboard> m_pasteboard;
    std::unique_ptr<DetectService> m_detect;
    std::unique_ptr<IgnoreSettings> m_ignore;
    std::unique_ptr<BookmarkService> m_bookmarks;
    std::unique_ptr<ClipboardManager> m_manager;
    std::unique_ptr<CopyService> m_copy;
    ClipListServices m_services;
    std::unique_ptr<ClipListState> m_holder;
    std::unique_ptr<CollectionView> m_view;
    // Kept for the whole run, unlike the members that init() renews. The data slot that writes
    // files into it runs before init() is called for its rows.
    QTemporaryDir m_files;
};

void TestListDragAndDrop::init()
{
    Database::Options options;
    // A short delay before saving, so the tests that poll the store do not wait long.
    options.saveDelay = 10ms;
    options.skipTrashBin = [] { return std::optional<bool>(); };
    m_data = std::make_unique<StoreFixture>(std::move(options));
    m_pasteboard = std::make_unique<Platform::MemoryPasteboard>();
    m_detect = std::make_unique<DetectService>(
        *m_pasteboard, DetectService::Collaborators{[] { return false; }, [] { return QSet<ItemType>(); }});
    m_ignore = std::make_unique<IgnoreSettings>(Toolcrate::UserDefaults::standard());
    m_bookmarks = std::make_unique<BookmarkService>();
    // Services are installed for the whole process as well as passed on, so each install here
    // needs its uninstall in cleanup().
    BookmarkService::install(m_bookmarks.get());
    ClipboardManager::Collaborators collaborators = requiredCaptureParts(*m_pasteboard, *m_detect, m_data->database);
    collaborators.bookmarks = m_bookmarks.get();
    // Shared with the function below, which keeps the checker alive as long as the capture engine
    // may call it. The checker works on `m_ignore`, which therefore has to stay until the engine
    // is gone.
    const auto rules = std::make_shared<RuleChecker>([] { return Preference(); }, *m_ignore);
    collaborators.isPasteboardAllowed = [rules](const QList<PasteboardItem>& items) {
        return rules->isPasteboardAllowed(items);
    };
    m_manager = ClipboardManager::create(collaborators).value();
    ClipboardManager::install(m_manager.get());
    m_copy = std::make_unique<CopyService>(
        *m_pasteboard, [](const QString& text) { return text; }, CopySources{});
    CopyService::install(m_copy.get());
    // Plain pointers to services owned by the members above. They are set before the list state is
    // made, and the state goes before they do.
    m_services = {.bookmarks = m_bookmarks.get(), .copy = m_copy.get(), .clipboard = m_manager.get()};
    m_holder = std::make_unique<ClipListState>(ClipListState::Place::main, m_data->database, m_services,
                                               [] { return Preference(); });
    m_view = std::make_unique<CollectionView>(ListDisplay::vertical, *m_holder);
    // The view gets a size but is not shown: these tests call its controller directly instead of
    // moving a pointer.
    m_view->resize(400, 600);
}

void TestListDragAndDrop::cleanup()
{
    // Waits for captures still in the queue, because they write into the store that is about to
    // go.
    m_manager->waitForQueue();
    QThreadPool::globalInstance()->waitForDone(); // enrichment still writing into this test's store
    // The view goes before the list state it shows, and the state before its services. Each
    // service is uninstalled before it is deleted, so that no installed pointer outlives its
    // object, and the store goes last.
    m_view.reset();
    m_holder.reset();
    CopyService::uninstall(m_copy.get());
    m_copy.reset();
    ClipboardManager::uninstall(m_manager.get());
    m_manager.reset();
    BookmarkService::uninstall(m_bookmarks.get());
    m_bookmarks.reset();
    m_data.reset();
}

void TestListDragAndDrop::insertDated(const QString& list)
{
    for (const auto& [name, seconds] : parseDates(list)) {
        StoredClip clip = StoredClips::text(name);
        // Replaces the date that the helper gave the clip, so the list alone decides the order.
        clip.createdAt = origin.addSecs(seconds);
        StoredClips::insert(m_data->database, clip);
    }
}

QStringList TestListDragAndDrop::stored(const std::function<QString(const StoredClip&)>& describe) const
{
    QStringList clips;
    const auto context = m_data->database.backgroundContext();
    // Blocks until the function has run, which is why it may write to `clips` and use `describe`
    // by reference. A fetch that fails counts as an empty store.
    context->performAndWait([&] {
        Platform::FetchRequest request(StoredClip::entityName);
        // `false` asks for descending order, so the newest clip comes first.
        request.sortDescriptors = {{u"createdAt"_s, false}};
        for (const auto& object : context->fetch(request).value_or(std::vector<Platform::ManagedObject>()))
            clips.append(describe(StoredClip::fromObject(object)));
    });
    return clips;
}

QStringList TestListDragAndDrop::storedClips() const
{
    return stored([](const StoredClip& clip) -> QString {
        return clip.itemType.value_or(QString()) + u'|' + clip.string.value_or(QString());
    });
}

// Reads back in the notation that insertDated takes, so a row can give the state before and after
// in the same form. A clip without a date would show as 0.
QString TestListDragAndDrop::storedDates() const
{
    return stored([](const StoredClip& clip) -> QString {
               return u"%1:%2"_s.arg(clip.string.value_or(QString()))
                   .arg(origin.secsTo(clip.createdAt.value_or(origin)));
           })
        .join(u' ');
}

void TestListDragAndDrop::load()
{
    m_holder->reload();
    // reload() may return before the clips are there, so the event loop runs until loading is
    // over.
    QTRY_VERIFY(!m_holder->loadingState().isLoading());
}

QString TestListDragAndDrop::file(const QString& name) const
{
    const QString path = m_files.filePath(name);
    QFile out(path);
    if (out.open(QIODevice::WriteOnly))
        out.write("contents");
    return path;
}

void TestListDragAndDrop::reorderPlacesTheClipsJustAboveTheTarget_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("moving");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("expected");
    // A is to stand one second above T, at 2, where C already is. C moves to 3, which pushes B
    // from 3 to 4. The old place of A is free, so it ends there.
    QTest::newRow("one second apart: the neighbours make way")
        << u"A:4 B:3 C:2 T:1"_s << u"A"_s << u"T"_s << u"B:4 C:3 A:2 T:1"_s;
    // The target is the newest clip, so one second above it is free: C goes to 5 and nothing else
    // changes.
    QTest::newRow("onto the first clip, no other changes") << u"A:4 B:3 C:2"_s << u"C"_s << u"A"_s << u"C:5 A:4 B:3"_s;
    // The dragged clips stack above the target with the last one lowest: Y gets 21 and X gets 22.
    QTest::newRow("two clips keep their order") << u"X:30 T:20 Y:10"_s << u"X Y"_s << u"T"_s << u"X:22 Y:21 T:20"_s;
    // A takes 1, just above T at 0. The next clip is at 10 and already newer, so it stays.
    QTest::newRow("dates far apart: only the moved clip")
        << u"A:100 B:50 C:10 T:0"_s << u"A"_s << u"T"_s << u"B:50 C:10 A:1 T:0"_s;
    // A takes 2 and pushes C from there to 3. B at 4 is newer than that, so the pushing stops
    // before it.
    QTest::newRow("pushed until a clip is already newer")
        << u"A:5 B:4 C:2 T:1"_s << u"A"_s << u"T"_s << u"B:4 C:3 A:2 T:1"_s;
    // The target is itself among the moved clips, and its own date still counts: 4 becomes 5.
    QTest::newRow("the newest onto itself is a second newer") << u"A:4 B:3"_s << u"A"_s << u"A"_s << u"A:5 B:3"_s;
}

void TestListDragAndDrop::reorderPlacesTheClipsJustAboveTheTarget()
{
    QFETCH(QString, list);
    QFETCH(QString, moving);
    QFETCH(QString, target);
    QFETCH(QString, expected);
    insertDated(list);
    load();
    const auto clip = [this](const QString& name) {
        // The result of the search is used unchecked, so each name in `moving` and `target` must
        // occur in `list`.
        return *std::ranges::find(m_holder->items(), name, &ClipboardItem::string);
    };
    std::vector<ClipboardItem> moved;
    for (const QString& name : moving.split(u' '))
        moved.push_back(clip(name));
    // Calls the action without a drag, so this test covers the dates alone;
    // ownDragDropsOnlyOnAnotherClip goes through the controller.
    m_holder->actions().reorder(moved, clip(target));
    QTRY_COMPARE(storedDates(), expected);
}

void TestListDragAndDrop::ownDragDropsOnlyOnAnotherClip()
{
    insertDated(u"A:4 B:3 C:2 T:1"_s);
    load();
    CollectionViewController& controller = m_view->controller();
    // Row 0 is A, the newest. The item carries its text and also a marker, which tells later drops
    // that the data came from this program.
    const QList<PasteboardItem> items = controller.beginDrag({0});
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.first().string(), u"A"_s);
    QCOMPARE(items.first().data(PasteboardType::fromClipnest()), "1"_ba);
    Platform::PasteboardMimeData drag(items);

    // Moved, never copied, onto any clip but a dragged one; nowhere else.
    const Qt::DropActions both = Qt::CopyAction | Qt::MoveAction;
    // Without a row the answer is still a move, although handleDrop() below refuses the drop for
    // row -1.
    QCOMPARE(controller.dropAction(true, std::nullopt, both), Qt::MoveAction);
    QCOMPARE(controller.dropAction(true, 3, both), Qt::MoveAction);
    QCOMPARE(controller.dropAction(true, 0, both), Qt::IgnoreAction);
    // There are four clips, so row 9 lies past the end.
    QCOMPARE(controller.dropAction(true, 9, both), Qt::IgnoreAction);
    QVERIFY(!controller.handleDrop(drag, true, 0));
    QVERIFY(!controller.handleDrop(drag, true, -1));
    // Drops A on T, the last row, and gives the same dates as the first row of the reorder test.
    QVERIFY(controller.handleDrop(drag, true, 3));
    QTRY_COMPARE(storedDates(), u"B:4 C:3 A:2 T:1"_s);
    // Ends the drag, and with it the record of which rows were dragged.
    controller.scheduleMovedClipsCheck(Qt::MoveAction);
    QVERIFY(controller.dragIndexPaths().empty());
    // With the drag over, the same data counts as from elsewhere, and the marker keeps it out.
    QVERIFY(!controller.handleDrop(drag, true, 3));
    // Waits until the check has surely run. The dragged clips are text with no files that could
    // have gone, so all four must still be there.
    QTest::qWait(int(CollectionViewController::movedClipsCheckDelay.count()) + 200);
    QCOMPARE(storedClips().size(), 4);
}

void TestListDragAndDrop::dropsFromElsewhereAreCopiesOfSomething_data()
{
    QTest::addColumn<QStringList>("formats");
    QTest::addColumn<QList<QByteArray>>("data");
    QTest::addColumn<QStringList>("stored");

    const QString one = file(u"one.txt"_s);
    const QString two = file(u"two.txt"_s);
    const QString three = file(u"three.txt"_s);
    // The list of addresses as a file manager gives it: one to a line, each line ended by a
    // carriage return and a line feed, the last one too.
    const QByteArray uris = (QStringList{QUrl::fromLocalFile(one).toString(), QUrl::fromLocalFile(two).toString(),
                                         QUrl::fromLocalFile(three).toString()}
                                 .join(u"\r\n"_s) +
                             u"\r\n"_s)
                                .toUtf8();
    QTest::newRow("text") << QStringList{u"text/plain"_s} << QList<QByteArray>{"dropped words"}
                          << QStringList{u"Text|dropped words"_s};
    // The same bytes are offered as addresses and as plain text. The addresses win, and one clip
    // holds the three paths.
    QTest::newRow("three files make one clip")
        << QStringList{u"text/uri-list"_s, u"text/plain"_s} << QList<QByteArray>{uris, uris}
        << QStringList{u"Multiple Files|"_s + QStringList{one, two, three}.join(u'\n')};
    QTest::newRow("one file") << QStringList{u"text/uri-list"_s}
                              << QList<QByteArray>{QUrl::fromLocalFile(one).toEncoded()}
                              << QStringList{u"File|"_s + one};
    // The hint beside the text keeps the whole drop out, so neither part of it may reach the
    // store.
    QTest::newRow("a password is kept out") << QStringList{u"text/plain"_s, u"x-kde-passwordManagerHint"_s}
                                            << QList<QByteArray>{"hunter2", "secret"} << QStringList();
    QTest::newRow("nothing in it") << QStringList() << QList<QByteArray>() << QStringList();
    // These two bytes are not valid UTF-8, so there is no text to keep.
    QTest::newRow("text that is no text")
        << QStringList{u"text/plain"_s} << QList<QByteArray>{"\xff\xfe"} << QStringList();
}

void TestListDragAndDrop::dropsFromElsewhereAreCopiesOfSomething()
{
    QFETCH(QStringList, formats);
    QFETCH(QList<QByteArray>, data);
    // Hides the member function of the same name within this test; storedClips() still calls the
    // member.
    QFETCH(QStringList, stored);
    load();
    CollectionViewController& controller = m_view->controller();
    // Copied in, never moved: the other side keeps its original.
    QCOMPARE(controller.dropAction(false, 0, Qt::CopyAction | Qt::MoveAction), Qt::CopyAction);
    // A source that offers nothing but a move is turned down, since a copy is the one thing taken
    // from elsewhere.
    QCOMPARE(controller.dropAction(false, 0, Qt::MoveAction), Qt::IgnoreAction);

    QMimeData mime;
    // The two lists run in parallel, so a row needs as many data entries as formats.
    for (qsizetype i = 0; i < formats.size(); ++i)
        mime.setData(formats[i], data[i]);
    // Row -1 is a drop outside the clips, which is fine for data from elsewhere. The answer must
    // say whether there was something to take in.
    QCOMPARE(controller.handleDrop(mime, false, -1), !stored.isEmpty());
    // For rows that expect nothing the comparison below would pass at once, so the queue has to be
    // empty first for it to mean anything.
    m_manager->waitForQueue();
    QTRY_COMPARE(storedClips(), stored);
}

void TestListDragAndDrop::movedFilesTakeTheirUnlockedClips_data()
{
    QTest::addColumn<int>("files");
    QTest::addColumn<Qt::DropAction>("action");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<bool>("goneBeforeTheDrag");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("moved away") << 1 << Qt::MoveAction << false << false << true;
    QTest::newRow("moved, but locked") << 1 << Qt::MoveAction << true << false << false;
    QTest::newRow("copied: gone for another reason") << 1 << Qt::CopyAction << false << false << false;
    QTest::newRow("already gone when the drag started") << 1 << Qt::MoveAction << false << true << false;
    // The test removes just the last of the three files, and one missing file is enough for the
    // clip to go.
    QTest::newRow("one of several files moved away") << 3 << Qt::MoveAction << false << false << true;
}

void TestListDragAndDrop::movedFilesTakeTheirUnlockedClips()
{
    QFETCH(int, files);
    QFETCH(Qt::DropAction, action);
    QFETCH(bool, locked);
    QFETCH(bool, goneBeforeTheDrag);
    QFETCH(bool, deleted);
    // The clip comes through the capture path, which bookmarks its files.
    QList<PasteboardItem> items;
    QStringList paths;
    for (int i = 0; i < files; ++i) {
        paths.append(file(u"moved %1.txt"_s.arg(i)));
        // One pasteboard item for each file, yet the drop makes a single clip, as the wait below
        // expects.
        items.append(
            PasteboardItem::withData({{PasteboardType::fileUrl(), QUrl::fromLocalFile(paths.last()).toEncoded()}}));
    }
    QVERIFY(m_view->controller().handleDrop(Platform::PasteboardMimeData(items), false, -1));
    m_manager->waitForQueue();
    QTRY_COMPARE(storedClips().size(), 1);
    // Locked in the store before the list loads, so that the list and the later check both find it
    // locked.
    if (locked) {
        const auto context = m_data->database.backgroundContext();
        context->performAndWait([&] {
            const auto objects = context->fetch(Platform::FetchRequest(StoredClip::entityName));
            QVERIFY(context->update(objects->front().objectId(), {{u"locked"_s, true}}).has_value());
            QVERIFY(context->save().has_value());
        });
    }
    load();
    QTRY_COMPARE(m_holder->items().size(), std::size_t(1));
    QCOMPARE(m_holder->items().front().locked, locked);

    // A file that is missing before the drag starts cannot have been moved by it, so its clip must
    // stay.
    if (goneBeforeTheDrag)
        QFile::remove(paths.last());
    CollectionViewController& controller = m_view->controller();
    // A single file gives one item. Several give one more than their number, so three files make
    // four items.
    QCOMPARE(controller.beginDrag({0}).size(), files == 1 ? 1 : files + 1);
    // Plays the part of the program that received the drop and moved the file. Where the file is
    // already gone this does nothing.
    QFile::remove(paths.last());
    // The action is what the other side reports. After a copy a missing file says nothing about
    // the drag, so the clip is kept.
    controller.scheduleMovedClipsCheck(action);
    QVERIFY(controller.dragIndexPaths().empty());
    // Not at once: the check comes a moment after the drag.
    QCOMPARE(storedClips().size(), 1);
    if (deleted) {
        QTRY_COMPARE(storedClips().size(), 0);
    } else {
        // That nothing happens can only be seen by waiting past the delay, here by another 300 ms.
        QTest::qWait(int(CollectionViewController::movedClipsCheckDelay.count()) + 300);
        QCOMPARE(storedClips().size(), 1);
    }
}

QTEST_MAIN(TestListDragAndDrop)
#include "TestListDragAndDrop.moc"
