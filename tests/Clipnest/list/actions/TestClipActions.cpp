// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/list/ClipActions.h"
#include "Clipnest/list/ClipKeyMap.h"
#include "Clipnest/list/ClipListServices.h"
#include "Clipnest/list/ClipListState.h"
#include "Clipnest/list/ListKeyFilter.h"
#include "Clipnest/list/SideWindowQuickMode.h"
#include "Clipnest/model/Database.h"
#include "Clipnest/model/StoredClip.h"
#include "Clipnest/paste/ClipJobs.h"
#include "Clipnest/paste/TransformService.h"
#include "Platform/script/Script.h"
#include "support/LogLines.h"
#include "support/StoreFixture.h"
#include "support/StoredClips.h"

#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWidget>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest;
using Kind = KeyEvent::Kind;

namespace
{

/// The list view as far as the actions reach it: a selection of rows of the holder's clips.
class FakeListController : public ListController
{
public:
    // Holds a reference, not a copy of the clips, so a row is looked up in whatever the holder
    // lists at the moment of the call, also after a reload.
    explicit FakeListController(const ClipListState& holder) : m_holder(holder) {}

    void selectItem(int index) override { rows = {index}; }
    void closePopover() override {}
    // Answers for the first entry of `rows` only. No selection, or a row past the end of the list,
    // gives nullopt; a negative row turns into a huge index in the cast and ends the same way.
    std::optional<ClipboardItem> selectedItem() const override
    {
        if (rows.empty() || std::size_t(rows.front()) >= m_holder.items().size())
            return std::nullopt;
        return m_holder.items()[std::size_t(rows.front())];
    }
    // Returns the clips in the order of `rows`, without sorting, and each row must be a valid
    // index into the holder's items. If `item` is not among them the selection is ignored: with
    // rows {0, 1, 3} a request for the clip at row 4 gets that clip alone.
    std::vector<ClipboardItem> selectedItems(const ClipboardItem& item) const override
    {
        std::vector<ClipboardItem> selected;
        for (int row : rows)
            selected.push_back(m_holder.items()[std::size_t(row)]);
        if (std::find(selected.begin(), selected.end(), item) == selected.end())
            return {item};
        return selected;
    }

    void showCmdNumbers(bool shows) override { cmdNumbersShown = shows; }

    // Set directly by the tests. Its order is the order in which `selectedItems` hands the clips
    // over, so a test that expects list order must keep it ascending.
    std::vector<int> rows;
    bool cmdNumbersShown = false;

private:
    const ClipListState& m_holder;
};

/// The pasteboard writes and paste keys of the jobs, on a fake clock that moves only by the jobs' pauses;
/// every step answers on a later main-loop turn, as the real services do.
struct FakeClockRoad
{
    // Fake time in milliseconds; it becomes the first word of every log line.
    std::chrono::milliseconds now{0};
    // One line per step, in call order: the time, the step, then the text if there is any, as in
    // "220 copy clip 4".
    QStringList log;

    // The closures capture `this`, so the struct must stay at its address for as long as the jobs
    // built on them may run.
    ClipJobs::Road road()
    {
        // A zero timer runs `done` only once control is back in the main loop. No chain of steps
        // can finish inside the call that started it, which is why the tests wait for the log with
        // QTRY_COMPARE.
        const auto later = [](ClipJobs::Done done) { QTimer::singleShot(0, std::move(done)); };
        ClipJobs::Road road;
        road.copy = [this, later](const QList<ClipboardItem>& items, bool raw, ClipJobs::Done done) {
            QStringList texts;
            for (const ClipboardItem& item : items)
                texts.append(item.string);
            // The two-argument `arg` fills both places in one pass, so a percent sign in a clip's
            // text is not taken for a placeholder. Several clips in one write are joined with a
            // bar: "0 copy clip 5|clip 4|clip 2".
            log.append(u"%1 %2 %3"_s.arg(now.count()).arg(raw ? u"copyRaw"_s : u"copy"_s, texts.join(u'|')));
            later(std::move(done));
        };
        road.copyText = [this, later](const QString& text, ClipJobs::Done done) {
            // A lone line break is logged as LF, to keep it visible in a failed comparison.
            log.append(u"%1 text %2"_s.arg(now.count()).arg(text == u"\n"_s ? u"LF"_s : text));
            later(std::move(done));
        };
        road.paste = [this, later](ClipJobs::Done done) {
            log.append(u"%1 paste"_s.arg(now.count()));
            later(std::move(done));
        };
        road.wait = [this, later](std::chrono::milliseconds pause, ClipJobs::Done done) {
            // The clock jumps ahead at once and no real time is spent: a pause of 100 ms costs one
            // turn of the main loop, and the next step logs a time 100 higher.
            now += pause;
            later(std::move(done));
        };
        return road;
    }
};

} // namespace

// Drives the actions of a real list state over a fixture database, with only the list view and the
// pasteboard faked. `init` builds the whole set anew for each test with five clips loaded; a test
// then sets `rows`, asks for an action directly or through a key, and checks the log of `m_road`,
// the toast or the stored clips. Effects arrive through the main loop, so positive checks poll,
// while checks that nothing happened first let the loop run for a while.
class TestClipActions : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void copiesTheSelectionInOneWriteInListOrder();
    void pastesTheSelectionWithLineBreaksAndPausesFakeClock();
    void jobsRunOneAfterAnotherFakeClock();
    void copyWithoutAListViewWritesNothing();
    void aMissingServiceIsLoggedOnce();
    void lockTellsOnlyOfAChangeMade();
    void deleteSparesAClipLockedMeanwhile();
    void keysReachTheActions();
    void searchFieldReturnWaitsForThePendingSearch();
    void viewKeysBecomeCommands();
    void movesTransformsAndSharesReachTheirClips();

private:
    void load(ClipListState& holder);
    std::optional<QString> toastTitle(ClipListState& holder);

    std::unique_ptr<StoreFixture> m_data;
    // Read through closures at the time of use, so a test can change a setting after `init` and
    // the next action sees it.
    Preference m_settings;
    FakeClockRoad m_road;
    std::unique_ptr<ClipJobs> m_jobs;
    // The transform test sets a service here after the holder is built and expects the holder to
    // use it, so this object has to live as long as the holder.
    ClipListServices m_services;
    std::unique_ptr<ClipListState> m_holder;
    std::unique_ptr<FakeListController> m_list;
};

// Builds from the bottom up: the database, the jobs on the fake road, the holder on both, then the
// list view that reads the holder. Loading comes last because it needs the finished holder.
void TestClipActions::init()
{
    Database::Options options;
    // Captures `this` rather than a value, so the fresh Preference assigned below and a later
    // `setSkipTrashBin` are both seen by the database.
    options.skipTrashBin = [this] { return m_settings._skipTrashBin; };
    m_data = std::make_unique<StoreFixture>(std::move(options));
    // A new object for every test keeps a change such as `cmdNumberAction` from leaking into the
    // next one.
    m_settings = Preference();
    m_settings.hidesSideWindowAfterCopy = false;
    m_settings.hidesSideWindowAfterPaste = false;
    // The numbers run 150, 140, 130, 120, 110 for clip 1 to clip 5. The smaller number stands
    // higher in the list, so clip 5 is row 0 and clip 1 is row 4.
    for (int i = 0; i < 5; ++i)
        StoredClips::insert(m_data->database, StoredClips::text(u"clip %1"_s.arg(i + 1), 100 - i * 10 + 50));
    // Sets the clock back to 0 and empties the log in place, before new jobs get closures that
    // point at this member.
    m_road = {};
    m_jobs = std::make_unique<ClipJobs>(m_road.road());
    m_services = {.jobs = m_jobs.get()};
    m_holder = std::make_unique<ClipListState>(ClipListState::Place::main, m_data->database, m_services,
                                               [this] { return m_settings; });
    m_list = std::make_unique<FakeListController>(*m_holder);
    m_holder->setController(m_list.get());
    load(*m_holder);
}

// The holder goes first, since it was given the addresses of the list view and the jobs and was
// built on the database; the database goes last.
void TestClipActions::cleanup()
{
    m_holder.reset();
    m_list.reset();
    m_jobs.reset();
    m_data.reset();
}

// Starts a reload and spins the main loop until it is done. At least one clip must be stored, or
// the wait runs out. On a second load the old items already satisfy the first half of the
// condition, so callers that need a new order also wait for that order.
void TestClipActions::load(ClipListState& holder)
{
    QSignalSpy published(&holder, &ClipListState::itemsChanged);
    holder.reload();
    QTRY_VERIFY(!holder.items().empty() && !holder.loadingState().isLoading());
}

// Gives nullopt while no toast is up. A toast must be a banner, because `std::get` throws on any
// other alternative.
std::optional<QString> TestClipActions::toastTitle(ClipListState& holder)
{
    const auto toast = holder.toaster().toast();
    if (!toast)
        return std::nullopt;
    return std::get<Toolcrate::Toaster::Banner>(*toast).title;
}

void TestClipActions::copiesTheSelectionInOneWriteInListOrder()
{
    // The list is newest first: clip 5 … clip 1. Rows picked out of order still copy in list order.
    m_list->rows = {3, 0, 1};
    // Rows become {0, 1, 3}, which are clip 5, clip 4 and clip 2. The clip passed to `copy` below
    // is at row 1, inside the selection, so the whole selection goes out in a single write.
    std::sort(m_list->rows.begin(), m_list->rows.end());
    m_holder->actions().copy(m_holder->items()[1]);
    QTRY_COMPARE(m_road.log, QStringList{u"0 copy clip 5|clip 4|clip 2"_s});
    QTRY_COMPARE(toastTitle(*m_holder), HUDMessages::title(HUDMessage::copied));

    // A clip outside the selection is copied alone.
    m_road.log.clear();
    // Row 4 is not in {0, 1, 3}, so `selectedItems` answers with clip 1 only.
    m_holder->actions().copyRaw(m_holder->items()[4]);
    QTRY_COMPARE(m_road.log, QStringList{u"0 copyRaw clip 1"_s});
}

void TestClipActions::pastesTheSelectionWithLineBreaksAndPausesFakeClock()
{
    m_list->rows = {0, 1, 2};
    m_holder->actions().paste(m_holder->items()[2]);
    // Each clip is copied, pasted 10 ms later and followed by a pause of 100 ms; the line break
    // between two clips takes the same 10 and 100. One clip with its break thus takes 220 ms,
    // which puts the copies at 0, 220 and 440. The last clip gets no line break after it.
    const QStringList expected{
        u"0 copy clip 5"_s, u"10 paste"_s,    u"110 text LF"_s, u"120 paste"_s,       u"220 copy clip 4"_s,
        u"230 paste"_s,     u"330 text LF"_s, u"340 paste"_s,   u"440 copy clip 3"_s, u"450 paste"_s,
    };
    QTRY_COMPARE(m_road.log, expected);
    QVERIFY(!m_jobs->isBusy());
    QTRY_COMPARE(toastTitle(*m_holder), HUDMessages::title(HUDMessage::pasted));
}

void TestClipActions::jobsRunOneAfterAnotherFakeClock()
{
    // A copy asked for while a paste of two clips runs waits for the paste's last key.
    m_jobs->paste({m_holder->items()[0], m_holder->items()[1]}, true);
    // Asked for before the main loop has turned, so the paste above has not got past its first
    // step.
    m_jobs->copy({m_holder->items()[4]}, false);
    // The waiting copy logs at 230, the same time as the last paste key: no pause follows the last
    // clip. The flag passed to each job shows in the log as copyRaw for the paste and plain copy
    // for the copy.
    const QStringList expected{u"0 copyRaw clip 5"_s,   u"10 paste"_s,  u"110 text LF"_s,    u"120 paste"_s,
                               u"220 copyRaw clip 4"_s, u"230 paste"_s, u"230 copy clip 1"_s};
    QTRY_COMPARE(m_road.log, expected);
}

void TestClipActions::copyWithoutAListViewWritesNothing()
{
    const ClipboardItem item = m_holder->items()[0];
    // The view goes away while the holder lives on, and both actions must then be harmless
    // requests. The clip was copied out beforehand to have something to ask for.
    m_list.reset();
    m_holder->actions().copy(item);
    m_holder->actions().paste(item);
    // An absence cannot be polled for, because the check would pass at once. Running the loop for
    // 50 ms gives a wrongly started job the time to show in the log.
    QTest::qWait(50);
    QVERIFY(m_road.log.isEmpty());
    QCOMPARE(toastTitle(*m_holder), std::nullopt);
}

void TestClipActions::aMissingServiceIsLoggedOnce()
{
    // A list handed no copy and paste copies nothing, and says why once, however often it is asked.
    LogLines log("clipnest.list");
    // A separate holder with no services at all; the one from `init` has its jobs and would copy.
    ClipListState bare(ClipListState::Place::main, m_data->database, ClipListServices::none(),
                       [this] { return m_settings; });
    FakeListController list(bare);
    bare.setController(&list);
    load(bare);
    list.rows = {0};
    bare.actions().copy(bare.items()[0]);
    bare.actions().paste(bare.items()[0]);
    QTest::qWait(50);
    QVERIFY(m_road.log.isEmpty());
    // Two requests, one line. The capture began before the list was built and loaded, so a stray
    // line from either would be counted too.
    QCOMPARE(log.lines().size(), 1);
    QVERIFY2(log.lines().first().contains(u"copy and paste"_s), qPrintable(log.lines().first()));
}

void TestClipActions::lockTellsOnlyOfAChangeMade()
{
    // A list never loaded cannot change its clips, and says nothing.
    ClipListState unloaded(ClipListState::Place::main, m_data->database, m_services, [this] { return m_settings; });
    // Reads the loaded holder while serving the unloaded one. With `rows` empty it returns just
    // the clip that is asked for, so the request does reach the unloaded list with a clip in it.
    FakeListController list(*m_holder);
    unloaded.setController(&list);
    unloaded.actions().toggleLock(m_holder->items()[0]);
    QTest::qWait(100);
    QCOMPARE(toastTitle(unloaded), std::nullopt);

    // Locking goes by the selection: the request names row 0 only, yet rows 0 and 1 must both end
    // up locked and row 2 must not.
    m_list->rows = {0, 1};
    m_holder->actions().toggleLock(m_holder->items()[0]);
    QTRY_COMPARE(toastTitle(*m_holder), HUDMessages::title(HUDMessage::locked));
    QTRY_VERIFY(m_holder->items()[0].locked && m_holder->items()[1].locked);
    QVERIFY(!m_holder->items()[2].locked);
}

void TestClipActions::deleteSparesAClipLockedMeanwhile()
{
    // Reaches the database through the closure set in `init`.
    m_settings.setSkipTrashBin(true);
    m_list->rows = {0, 1};
    const ClipboardItem first = m_holder->items()[0];
    // Locked in the store after the list read it: the list's copy still says unlocked.
    m_data->database.withManagedItem(first, [](StoredClip& stored) { stored.locked = true; });
    m_holder->actions().deleteItems();
    // Both clip 5 and clip 4 were selected. Clip 4 is gone, while clip 5 stays because the lock
    // counts as it is in the store, not as the list last read it.
    QTRY_COMPARE(StoredClips::stored(m_data->database),
                 (QStringList{u"clip 5"_s, u"clip 3"_s, u"clip 2"_s, u"clip 1"_s}));
}

void TestClipActions::keysReachTheActions()
{
    m_holder->keyMap().handleKeyEvent(KeyEvent::of(Kind::enter)); // nothing selected: nothing
    // With no selection the down arrow picks row 0 rather than row 1.
    m_holder->keyMap().handleKeyEvent(KeyEvent::of(Kind::downArrow));
    QCOMPARE(m_list->rows, std::vector<int>{0});
    m_holder->keyMap().handleKeyEvent(KeyEvent::of(Kind::enter));
    m_holder->keyMap().handleKeyEvent(KeyEvent::cmdNumber(9)); // only five clips: nothing
    // Changed between two key events to show that the setting is read when the key arrives.
    m_settings.cmdNumberAction = Preference::CopyPasteAction::copy;
    m_holder->keyMap().handleKeyEvent(KeyEvent::cmdShiftNumber(2));
    // One log covers all the keys above. The first Enter and number 9 left no trace, the second
    // Enter pasted clip 5, and number 2 with Shift made a raw copy of the second clip, at 10
    // because it waited for the paste. No paste follows it, since the action is set to copy.
    QTRY_COMPARE(m_road.log, (QStringList{u"0 copy clip 5"_s, u"10 paste"_s, u"10 copyRaw clip 4"_s}));

    int settingsOpened = 0;
    connect(&m_holder->keyMap(), &ClipKeyMap::openSettingsRequested, this, [&] { ++settingsOpened; });
    m_holder->keyMap().handleKeyEvent(KeyEvent::of(Kind::cmdComma));
    QTRY_COMPARE(settingsOpened, 1);
}

void TestClipActions::searchFieldReturnWaitsForThePendingSearch()
{
    // A second holder, for the side place, on the same services, so its pastes land in the same
    // log.
    ClipListState side(ClipListState::Place::side, m_data->database, m_services, [this] { return m_settings; });
    FakeListController list(side);
    side.setController(&list);
    load(side);
    // Row 2 is clip 3. If Return acted on the old selection, the log would show that clip instead
    // of clip 2.
    list.rows = {2};
    side.setSideWindowSelection(ClipListState::Side::Selection::search(), QString());
    QTRY_VERIFY(!side.loadingState().isLoading());
    side.setSearchText(u"clip 2"_s);
    // Return comes before the search's pause is over: it pastes the search's first result, not the old row.
    side.keyMap().handleSearchFieldEvent(KeyEvent::of(Kind::enter));
    QTRY_COMPARE(m_road.log, (QStringList{u"0 copy clip 2"_s, u"10 paste"_s}));
}

void TestClipActions::viewKeysBecomeCommands()
{
    QWidget view;
    ListKeyFilter filter(m_holder.get());
    view.installEventFilter(&filter);
    // Sends through the application, so the event filter sees the key before the view does and has
    // handled it by the time the call returns. The two zeros are the native virtual key and native
    // modifiers, so only the scan code tells the filter the key's position.
    const auto send = [&view](QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, quint32 scanCode,
                              const QString& text = {}) {
        QKeyEvent event(type, key, modifiers, scanCode, 0, 0, text);
        return QCoreApplication::sendEvent(&view, &event) && event.isAccepted();
    };
    // Holding Ctrl shows the number badges, letting go hides them.
    send(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier, 37);
    QVERIFY(m_list->cmdNumbersShown);
    // X11 reports the modifiers as they were just before the event, so the release of Ctrl still
    // carries Ctrl, and its press above carries none. The filter has to work out the new state
    // from the key itself.
    send(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier, 37);
    QVERIFY(!m_list->cmdNumbersShown);
    // Down selects the first clip and still reaches the view; Return pastes it.
    send(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, KeyEvent::ScanCode::down);
    QCOMPARE(m_list->rows, std::vector<int>{0});
    send(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, KeyEvent::ScanCode::returnKey, u"\r"_s);
    QTRY_COMPARE(m_road.log, (QStringList{u"0 copy clip 5"_s, u"10 paste"_s}));
}

void TestClipActions::movesTransformsAndSharesReachTheirClips()
{
    // Reads the store, whereas `at` reads the holder's list. The list is loaded again after each
    // move so that the next row number refers to the new order.
    const auto stored = [this] { return StoredClips::stored(m_data->database); };
    const auto at = [this](int row) { return m_holder->items()[std::size_t(row)]; };
    // Up: clip 3 goes above clip 4 and no further.
    m_holder->actions().perform(ClipAction::of(ClipAction::Kind::moveUp), at(2));
    QTRY_COMPARE(stored(), (QStringList{u"clip 5"_s, u"clip 3"_s, u"clip 4"_s, u"clip 2"_s, u"clip 1"_s}));
    load(*m_holder);
    QTRY_COMPARE(at(1).string, u"clip 3"_s);
    // Nothing above the first or below the last.
    m_holder->actions().perform(ClipAction::of(ClipAction::Kind::moveUp), at(0));
    // Neither of these two requests may change anything; the order expected after the next move
    // would differ if one did.
    m_holder->actions().perform(ClipAction::of(ClipAction::Kind::moveDown), at(4));
    // Down: clip 4 below clip 2, the next clip moved above it.
    m_holder->actions().perform(ClipAction::of(ClipAction::Kind::moveDown), at(2));
    // Before this move the list read 5, 3, 4, 2, 1, so row 2 was clip 4, and it changes places
    // with clip 2.
    QTRY_COMPARE(stored(), (QStringList{u"clip 5"_s, u"clip 3"_s, u"clip 2"_s, u"clip 4"_s, u"clip 1"_s}));
    load(*m_holder);
    QTRY_COMPARE(at(2).string, u"clip 2"_s);
    // To the top: the selection, in its order, above the newest clip.
    m_list->rows = {3, 4};
    m_holder->actions().perform(ClipAction::of(ClipAction::Kind::moveTop), at(4));
    // Rows 3 and 4 were clip 4 and clip 1. They arrive on top as 4, 1 and not reversed, as they
    // would be if each were put on top in turn.
    QTRY_COMPARE(stored(), (QStringList{u"clip 4"_s, u"clip 1"_s, u"clip 5"_s, u"clip 3"_s, u"clip 2"_s}));
    load(*m_holder);

    TransformService transforms(nullptr);
    // Set only now, after the holder was built; cleared again below because the service is local
    // to this test and the member outlives it.
    m_services.transformService = &transforms;
    Transform upper;
    upper.id = QUuid::createUuid();
    upper.builtIn = BuiltInTransform::uppercase;
    m_list->rows = {0};
    m_holder->actions().perform(ClipAction::transforming(upper), at(0));
    // The transform changes the stored clip itself: the text is replaced and the clip keeps its
    // place at the top.
    QTRY_COMPARE(stored().first(), u"CLIP 4"_s);
    m_services.transformService = nullptr;

    QStringList shared;
    m_holder->actions().setSharesNearby(true);
    connect(&m_holder->actions(), &ClipActions::peerShareRequested, this,
            [&shared](const ClipboardItem& item) { shared.append(item.string); });
    m_holder->actions().perform(ClipAction::of(ClipAction::Kind::peerShare), at(1));
    // Compared without waiting, so the signal has to be emitted before `perform` returns. The clip
    // asked for is at row 1, outside the selected row 0, and is shared alone.
    QCOMPARE(shared, QStringList{at(1).string});
}

// Needs the full application object, since one test creates a widget.
QTEST_MAIN(TestClipActions)
#include "TestClipActions.moc"
