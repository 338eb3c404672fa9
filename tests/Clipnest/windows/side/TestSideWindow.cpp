// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/list/ClipActions.h"
#include "Clipnest/list/ClipCellDelegate.h"
#include "Clipnest/list/ClipKeyMap.h"
#include "Clipnest/list/ClipListServices.h"
#include "Clipnest/list/ClipListState.h"
#include "Clipnest/list/CollectionView.h"
#include "Clipnest/list/CollectionViewController.h"
#include "Clipnest/list/SideWindowQuickMode.h"
#include "Clipnest/model/Database.h"
#include "Clipnest/model/Store.h"
#include "Clipnest/windows/DropOutline.h"
#include "Clipnest/windows/GearMenu.h"
#include "Clipnest/windows/HotEdgeService.h"
#include "Clipnest/windows/SideWindow.h"
#include "Clipnest/windows/SideWindowController.h"
#include "Clipnest/windows/SideWindowPlacement.h"
#include "Clipnest/windows/SideWindowView.h"
#include "support/Catalogue.h"
#include "support/StoreFixture.h"
#include "support/StoredClips.h"

#include <QAccessible>
#include <QBoxLayout>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace Clipnest;
using Position = Preference::Position;
using namespace Qt::Literals::StringLiterals;

// Checks the side window from its geometry up to its controls. The placement and hot edge
// functions are fed plain rectangles in data tables, so screens of any layout can be tried without
// having them. The sliding window and its controller run against real timers, where the tests
// count finished slides and wait past the delays. The view tests share a fixture that turns the
// view's requests into counters and a flag, and they change the settings to see the view rearrange
// itself.
Q_DECLARE_METATYPE(Clipnest::Preference::Position)

class TestSideWindow : public QObject
{
    Q_OBJECT

private slots:
    void edgeFramesStayInTheWorkArea_data();
    void edgeFramesStayInTheWorkArea();
    void movableFrameIsClampedIntoTheWorkArea_data();
    void movableFrameIsClampedIntoTheWorkArea();
    void slideOverANeighbourIsNoticed();
    void hotEdgeIsTheEdgeOfTheScreenUnderThePointer_data();
    void hotEdgeIsTheEdgeOfTheScreenUnderThePointer();
    void showThenHideEndsReallyHidden();
    void newSlideStopsTheRunningOne();
    void showDuringAPendingHideCancelsIt();
    void typedSearchReloadsOnceAfterTheDelay();
    void barButtonsActOnTheListAndTheSettings();
    void arrangementFollowsTheEdge();
    void dragOverTheListOutlinesIt();
    void gearMenuReachesWhatExists();
    void everyControlHasAName();
};

// The off frame is the on frame pushed outwards by its own thickness, 284 px at the sides and 334
// px at the top and bottom. For the right edge, on starts at 1920 - 284 = 1636 and off at 1920.
// For the top, off starts at 28 - 334 = -306. For the bottom, the area ends at 28 + 1052 = 1080,
// so on starts at 746.
void TestSideWindow::edgeFramesStayInTheWorkArea_data()
{
    QTest::addColumn<Position>("position");
    QTest::addColumn<QRect>("workArea");
    QTest::addColumn<QRect>("on");
    QTest::addColumn<QRect>("off");
    // A 1920 x 1080 screen with a 28 px panel along its top.
    const QRect area(0, 28, 1920, 1052);
    QTest::newRow("left") << Position::left << area << QRect(0, 28, 284, 1052) << QRect(-284, 28, 284, 1052);
    QTest::newRow("right") << Position::right << area << QRect(1636, 28, 284, 1052) << QRect(1920, 28, 284, 1052);
    QTest::newRow("top") << Position::top << area << QRect(0, 28, 1920, 334) << QRect(0, -306, 1920, 334);
    QTest::newRow("bottom") << Position::bottom << area << QRect(0, 746, 1920, 334) << QRect(0, 1080, 1920, 334);
    // A second screen right of the first, with a panel at its bottom.
    const QRect second(1920, 0, 1280, 990);
    // Here off starts at 1920 - 284 = 1636, which lies on the first screen: the slide would cross
    // the neighbour.
    QTest::newRow("second screen, left") << Position::left << second << QRect(1920, 0, 284, 990)
                                         << QRect(1636, 0, 284, 990);
    QTest::newRow("second screen, bottom")
        << Position::bottom << second << QRect(1920, 656, 1280, 334) << QRect(1920, 990, 1280, 334);
}

void TestSideWindow::edgeFramesStayInTheWorkArea()
{
    QFETCH(Position, position);
    QFETCH(QRect, workArea);
    QFETCH(QRect, on);
    QFETCH(QRect, off);
    const SideWindowPlacement::EdgeFrames frames = SideWindowPlacement::edgeFrames(position, workArea);
    QCOMPARE(frames.on, on);
    QCOMPARE(frames.off, off);
    QVERIFY(workArea.contains(frames.on));
    // The frames may share a border but no pixel: at the right edge the area's last column is 1919
    // and the off frame's first is 1920.
    QVERIFY(!workArea.intersects(frames.off));
}

// The frame's top-left corner follows the pointer until the frame would leave the work area. Left
// and right positions give a frame of 284 x 454, top and bottom one of 668 x 334.
void TestSideWindow::movableFrameIsClampedIntoTheWorkArea_data()
{
    QTest::addColumn<Position>("position");
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<QRect>("workArea");
    QTest::addColumn<QRect>("frame");
    const QRect area(0, 28, 1920, 1052);
    QTest::newRow("room enough: top-left corner at the pointer")
        << Position::right << QPoint(500, 300) << area << QRect(500, 300, 284, 454);
    QTest::newRow("top position is a wide band")
        << Position::top << QPoint(500, 300) << area << QRect(500, 300, 668, 334);
    // The largest x that still fits is 1920 - 284 = 1636.
    QTest::newRow("10 px from the right edge")
        << Position::left << QPoint(1910, 300) << area << QRect(1636, 300, 284, 454);
    // The area ends at y 1080, so the frame can start no lower than 1080 - 454 = 626.
    QTest::newRow("near the bottom") << Position::left << QPoint(100, 1000) << area << QRect(100, 626, 284, 454);
    QTest::newRow("on the top panel") << Position::left << QPoint(100, 5) << area << QRect(100, 28, 284, 454);
    QTest::newRow("left of the area") << Position::bottom << QPoint(-50, 300) << area << QRect(0, 300, 668, 334);
    // When the frame cannot fit, the order of the clamps decides. Across, the right limit wins:
    // 200 - 284 = -84. Down, the bottom limit would give 200 - 454 = -254, but the top limit wins
    // and gives 0, so the upper end of the window stays reachable.
    QTest::newRow("larger than the area: flush right and top")
        << Position::left << QPoint(10, 10) << QRect(0, 0, 200, 200) << QRect(-84, 0, 284, 454);
}

void TestSideWindow::movableFrameIsClampedIntoTheWorkArea()
{
    QFETCH(Position, position);
    QFETCH(QPoint, pointer);
    QFETCH(QRect, workArea);
    QFETCH(QRect, frame);
    QCOMPARE(SideWindowPlacement::movableFrame(position, pointer, workArea), frame);
}

void TestSideWindow::slideOverANeighbourIsNoticed()
{
    const QRect left(0, 0, 1920, 1080);
    const QRect right(1920, 0, 1920, 1080);
    // Parked beyond the left screen's right edge, the frame covers x 1920 to 2203, all of it on
    // the neighbour.
    const QRect offRightEdge(1920, 0, 284, 1080);
    QVERIFY(SideWindowPlacement::touchesOtherScreen(offRightEdge, {left, right}, left));
    // Only a touch along the border: the inset keeps it apart.
    QVERIFY(!SideWindowPlacement::touchesOtherScreen(QRect(1636, 0, 294, 1080), {left, right}, left));
    // The same frame with no neighbour in the list slides into empty space, so there is nothing to
    // touch.
    QVERIFY(!SideWindowPlacement::touchesOtherScreen(offRightEdge, {left}, left));
}

// A pointer counts as at the edge on the outermost pixel or the one next to it. At the left of the
// first screen, x 0 and 1 count and x 2 does not.
void TestSideWindow::hotEdgeIsTheEdgeOfTheScreenUnderThePointer_data()
{
    QTest::addColumn<Position>("edge");
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<bool>("atEdge");
    const QRect first(0, 0, 1920, 1080);
    const QRect second(1920, 0, 1280, 1024);
    QTest::newRow("left, 1 px in") << Position::left << first << QPoint(1, 500) << true;
    QTest::newRow("left, on it") << Position::left << first << QPoint(0, 500) << true;
    QTest::newRow("left, 2 px in") << Position::left << first << QPoint(2, 500) << false;
    QTest::newRow("left, 3 px in") << Position::left << first << QPoint(3, 500) << false;
    // The last column of a screen 1920 px wide is 1919, so this pointer is on the edge itself;
    // 1916 in the next row is 3 px in.
    QTest::newRow("right") << Position::right << first << QPoint(1919, 10) << true;
    QTest::newRow("right, 3 px in") << Position::right << first << QPoint(1916, 10) << false;
    QTest::newRow("top") << Position::top << first << QPoint(700, 1) << true;
    QTest::newRow("bottom") << Position::bottom << first << QPoint(700, 1079) << true;
    QTest::newRow("bottom, pointer at the top") << Position::bottom << first << QPoint(700, 0) << false;
    // Right of the border between two displays, the second display's left edge counts.
    QTest::newRow("second display, left") << Position::left << second << QPoint(1921, 300) << true;
    // The distance is taken from the screen's own left edge: 1930 - 1920 = 10 px, where the row
    // above has 1.
    QTest::newRow("second display, far from its left") << Position::left << second << QPoint(1930, 300) << false;
}

void TestSideWindow::hotEdgeIsTheEdgeOfTheScreenUnderThePointer()
{
    QFETCH(Position, edge);
    QFETCH(QRect, screen);
    QFETCH(QPoint, pointer);
    QFETCH(bool, atEdge);
    QCOMPARE(HotEdgeService::isAtEdge(pointer, edge, screen), atEdge);
}

namespace
{

// Settings for a window docked at one fixed edge. The position is captured by value because the
// callbacks outlive this function's parameter.
SideWindow::Settings atEdge(Position position)
{
    return {.position = [position] { return position; }, .isMovable = [] { return false; }};
}

// The docked frame expected on the primary screen, worked out by the same placement function that
// the tables above check with fixed numbers.
QRect onFrame(Position position)
{
    return SideWindowPlacement::edgeFrames(position, QGuiApplication::primaryScreen()->availableGeometry()).on;
}

} // namespace

void TestSideWindow::showThenHideEndsReallyHidden()
{
    SideWindow window(atEdge(Position::left));
    // Connected before the first slide, so the counts below run on through the whole test.
    QSignalSpy finished(&window, &SideWindow::slideFinished);
    // Never shown: a hide has nothing to do.
    window.placeSideWindow(false);
    QVERIFY(!window.isVisible());
    QCOMPARE(finished.count(), 0);

    window.placeSideWindow(true);
    QVERIFY(window.isVisible());
    // The window is shown at once but still on its way; its final frame can be checked only after
    // the signal.
    QVERIFY(window.isSliding());
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(window.geometry(), onFrame(Position::left));
    QCOMPARE(window.windowOpacity(), 1.0);
    // Already in place: showing again starts nothing.
    window.placeSideWindow(true);
    QVERIFY(!window.isSliding());

    window.placeSideWindow(false);
    // A slide out keeps the window visible until its end, since it could not be seen moving
    // otherwise.
    QVERIFY(window.isVisible());
    QTRY_COMPARE(finished.count(), 2);
    // The signal's argument tells which way the slide went: false for out, true for in.
    QCOMPARE(finished.last().first().toBool(), false);
    QVERIFY(!window.isVisible());
    // Hidden, it holds neither a native window nor a backing store; the next show makes them again.
    QVERIFY(!window.windowHandle());
    QVERIFY(!window.backingStore());
    window.placeSideWindow(true);
    QTRY_COMPARE(finished.count(), 3);
    QVERIFY(window.windowHandle());
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.geometry(), onFrame(Position::left));
}

void TestSideWindow::newSlideStopsTheRunningOne()
{
    SideWindow window(atEdge(Position::bottom));
    QSignalSpy finished(&window, &SideWindow::slideFinished);
    window.placeSideWindow(true);
    QTRY_COMPARE(finished.count(), 1);
    window.placeSideWindow(false);
    QVERIFY(window.isSliding());
    // Waits until the window has really left its place, so that the next call reverses a slide in
    // progress.
    QTRY_VERIFY(window.geometry() != onFrame(Position::bottom));
    // Back in before the slide out ends: the stopped slide's end never hides the window.
    window.placeSideWindow(true);
    // One signal from the first show and one from this one: the interrupted slide out reports no
    // end of its own.
    QTRY_COMPARE(finished.count(), 2);
    // Three slide lengths are long enough for a leftover end of the stopped slide to show up as a
    // third signal or a hidden window.
    QTest::qWait(int(SideWindow::slideDuration.count()) * 3);
    QCOMPARE(finished.count(), 2);
    QCOMPARE(finished.last().first().toBool(), true);
    QVERIFY(window.isVisible());
    QCOMPARE(window.geometry(), onFrame(Position::bottom));
}

void TestSideWindow::showDuringAPendingHideCancelsIt()
{
    Store settings;
    SideWindowController manager(settings);
    manager.setShowsSideWindow(true);
    // Hiding waits for hideDelay, and the show that follows falls within that delay.
    manager.hide(false);
    manager.setShowsSideWindow(true);
    // Well past the delay, so a hide that was still pending would have happened by now.
    QTest::qWait(int(SideWindowController::hideDelay.count()) * 3);
    QVERIFY(manager.showsSideWindow());
    // A later hide still works.
    manager.hide(false);
    QTRY_VERIFY(!manager.showsSideWindow());
}

namespace
{

/// The side window's list over an empty database, and its view.
struct ViewFixture
{
    ViewFixture()
    {
        // The view is also the context object, so these connections end with it. The lambdas hold
        // the fixture's address, which therefore must not change.
        QObject::connect(&view, &SideWindowView::hideRequested, &view, [this] { ++hides; });
        // Closes the loop for the movable button: the request flips the flag, and the view reads
        // the same flag back through isMovable.
        QObject::connect(&view, &SideWindowView::toggleMovableRequested, &view, [this] { movable = !movable; });
        QObject::connect(&view, &SideWindowView::showMainWindowRequested, &view, [this] { ++mainWindows; });
        view.resize(SideWindowPlacement::thickness, 600);
        view.show();
    }

    // First, so the settings below are read from the temporary folder; a case that stores clips sets it up.
    StoreFixture store{{}, {.isSetUp = false}};
    // Declared before the list and the view, since the list's callback and the view both read it.
    Store settings;
    Database& database = store.database;
    ClipListState list{ClipListState::Place::side, database, ClipListServices::none(),
                       [this] { return settings.preference(); }};
    int hides = 0;
    int mainWindows = 0;
    bool movable = false;
    // Last, so the list, the settings and the flag exist before the view is built and are still
    // there while it is destroyed.
    SideWindowView view{list, settings, {.isMovable = [this] { return movable; }, .hasMainWindow = true}};
};

} // namespace

void TestSideWindow::typedSearchReloadsOnceAfterTheDelay()
{
    ViewFixture side;
    side.view.searchButton()->click();
    QCOMPARE(side.list.sideWindowState().selection(), ClipListState::Side::Selection::search());
    QVERIFY(side.view.searchField()->isVisible());
    QVERIFY(!side.view.searchButton()->isVisible());
    // The loading flag is put down first, so that the next load shows as a change to true that the
    // spy can count.
    side.list.loadingState().setLoading(false);
    QSignalSpy loads(&side.list.loadingState(), &LoadingState::isLoadingChanged);

    QTest::keyClicks(side.view.searchField(), u"ab"_s);
    // The text reaches the state with each key; only the reload is held back.
    QCOMPARE(side.list.sideWindowState().searchText(), u"ab"_s);
    // Still inside the delay after 400 ms, so no load may have begun.
    QTest::qWait(400);
    QCOMPARE(loads.count(), 0);
    QTRY_COMPARE(loads.count(), 1);
    QCOMPARE(loads.first().first().toBool(), true);
    // A reload per key would bring a second change in this time; "ab" must cause a single one.
    QTest::qWait(700);
    QCOMPARE(loads.count(), 1);

    // Ctrl+F in the list while searching gives the field the keys back.
    QVERIFY(QTest::qWaitForWindowActive(&side.view));
    // hasFocus() is true only in the active window, which is why the test waits for activation
    // before moving the focus.
    side.view.listView()->setFocus();
    QTRY_VERIFY(side.view.listView()->hasFocus());
    // Handed straight to the key map, so this checks its handling of the command and not the
    // delivery of a key press.
    side.list.keyMap().handleKeyEvent(KeyEvent::of(KeyEvent::Kind::cmdF));
    QTRY_VERIFY(side.view.searchField()->hasFocus());

    // Back to the history: the field goes and its text is cleared.
    side.view.historyButton()->click();
    QVERIFY(side.view.historyButton()->isChecked());
    QVERIFY(!side.view.searchField()->isVisible());
    QVERIFY(side.view.searchField()->text().isEmpty());
}

void TestSideWindow::barButtonsActOnTheListAndTheSettings()
{
    ViewFixture side;
    QVERIFY(!side.settings.preference().pinSideWindow);
    // Tips are compared with each other, not with fixed words, so the test does not depend on the
    // translation.
    const QString unpinnedTip = side.view.pinButton()->toolTip();
    side.view.pinButton()->click();
    QVERIFY(side.settings.preference().pinSideWindow);
    QVERIFY(side.view.pinButton()->toolTip() != unpinnedTip);
    side.view.pinButton()->click();
    QVERIFY(!side.settings.preference().pinSideWindow);
    QCOMPARE(side.view.pinButton()->toolTip(), unpinnedTip);

    const QString dockedTip = side.view.movableButton()->toolTip();
    side.view.movableButton()->click();
    QVERIFY(side.movable);
    QVERIFY(side.view.movableButton()->toolTip() != dockedTip);

    side.view.hideButton()->click();
    // The button only asks: the view emits a request, and its owner decides what to do, here to
    // count it.
    QCOMPARE(side.hides, 1);
    QVERIFY(side.view.mainWindowButton()->isEnabled());
    QCOMPARE(side.view.mainWindowButton()->accessibleName(), side.view.mainWindowButton()->toolTip());
    side.view.mainWindowButton()->click();
    QCOMPARE(side.mainWindows, 1);
}

void TestSideWindow::arrangementFollowsTheEdge()
{
    ViewFixture side;
    // Fetches the list anew on each call, because moving to another edge can replace it and an old
    // pointer would then be stale.
    const auto rootOrder = [&side] {
        // The list's place among the root's items: first, or after the bar.
        auto* root = static_cast<QBoxLayout*>(side.view.layout());
        return root->indexOf(side.view.listView());
    };
    // The position of a fresh store, before the test has changed any setting.
    QCOMPARE(side.view.arrangedFor(), Position::right);
    QCOMPARE(rootOrder(), 0);
    QCOMPARE(side.view.listView()->display(), ListDisplay::vertical);
    // The results are read straight afterwards without running the event loop, so the view has to
    // rearrange itself within update().
    side.settings.update([](Preference& preference) { preference.position = Position::bottom; });
    QCOMPARE(side.view.arrangedFor(), Position::bottom);
    QCOMPARE(rootOrder(), 1);
    // The clips run in a row along the top or bottom, and the list state has the new view's controller.
    QCOMPARE(side.view.listView()->display(), ListDisplay::horizontal);
    QCOMPARE(side.list.controller(), &side.view.listView()->controller());
    // Each new list opens the clip menu from its cells' menu buttons.
    QVERIFY(side.view.listView()->delegate().showsMenuButton());
    // In the horizontal arrangement the search field is capped at 240 px; the last check below
    // sees the cap lifted again at the left edge.
    QCOMPARE(side.view.searchField()->maximumWidth(), 240);
    side.settings.update([](Preference& preference) { preference.position = Position::top; });
    // The top keeps the list before the bar; only the bottom puts the bar first.
    QCOMPARE(rootOrder(), 0);
    side.settings.update([](Preference& preference) { preference.position = Position::left; });
    QCOMPARE(rootOrder(), 0);
    QVERIFY(side.view.searchField()->maximumWidth() > 240);
}

void TestSideWindow::dragOverTheListOutlinesIt()
{
    ViewFixture side;
    side.view.resize(360, 700);
    side.view.show();
    CollectionView* list = side.view.listView();
    auto* outline = list->findChild<DropOutline*>();
    QVERIFY(outline);
    QVERIFY(!outline->isVisible());
    QMimeData text;
    text.setText(u"dragged in"_s);
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    // A scroll area receives its drag events through the viewport, so sending them to the list
    // itself would miss that path.
    QCoreApplication::sendEvent(list->viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QVERIFY(outline->isVisible());
    // The outline surrounds the whole list, not just the viewport that got the event.
    QCOMPARE(outline->geometry(), list->rect());
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(list->viewport(), &leave);
    QVERIFY(!outline->isVisible());
    // A new list, after a move to another edge, has its own.
    side.settings.update([](Preference& preference) { preference.position = Position::top; });
    QVERIFY(side.view.listView()->findChild<DropOutline*>());
}

void TestSideWindow::gearMenuReachesWhatExists()
{
    Store settings;
    int stacks = 0;
    int clears = 0;
    bool answer = false;
    std::function<void()> finishClear;
    // The second argument is the question asked before clearing. It returns the test's variable,
    // so the test can cancel or confirm without a dialog.
    GearMenu menu(settings, [&answer](QWidget*) { return answer; });
    // Keeps the completion for later instead of calling it, which holds the menu in its clearing
    // state until the test ends it.
    connect(&menu, &GearMenu::clearHistoryRequested, this, [&menu, &clears, &finishClear] {
        ++clears;
        finishClear = [&menu] { menu.finishClearing(); };
    });
    connect(&menu, &GearMenu::pasteStackToggleRequested, this, [&stacks] { ++stacks; });
    // An empty handler is enough, because what matters to the menu is that the signal is
    // connected.
    connect(&menu, &GearMenu::quitRequested, this, [] {});
    // Opening the menu makes its entries for what is connected by then.
    emit menu.aboutToShow();
    // Looks the entry up by object name each time, since the entries may be made again when the
    // menu refreshes. The result is null when there is none, so a test checks it where an entry
    // may be absent.
    const auto find = [&menu](const char* name) -> QAction* {
        for (QAction* action : menu.actions())
            if (action->objectName() == QLatin1String(name))
                return action;
        return nullptr;
    };
    // Entries given no action are shown, disabled.
    for (const char* missing : {"peerShare", "writeReview", "settings", "mainWindow"}) {
        // Passing the name as the message tells which of the four entries failed.
        QVERIFY2(find(missing), missing);
        QVERIFY2(!find(missing)->isEnabled(), missing);
    }
    find("queue")->trigger();
    QCOMPARE(stacks, 1);

    QVERIFY(find("pause"));
    find("pause")->trigger();
    QVERIFY(!settings.preference().enablesTracking);
    // Pausing changes the setting; the refresh then replaces the pause entry with a resume entry.
    menu.refresh();
    QVERIFY(find("resume"));
    QVERIFY(!find("pause"));

    // Cancel deletes nothing and leaves the entry enabled.
    find("settings.clearAllHistory")->trigger();
    // The request may arrive after trigger() has returned, so a wrong one gets time to be counted
    // before the zero is checked.
    QTest::qWait(50);
    QCOMPARE(clears, 0);
    QVERIFY(find("settings.clearAllHistory")->isEnabled());
    answer = true;
    find("settings.clearAllHistory")->trigger();
    QTRY_COMPARE(clears, 1);
    QVERIFY(menu.isClearing());
    // While a clear is running the entry is disabled, which keeps a second one from being started
    // on top of it.
    QVERIFY(!find("settings.clearAllHistory")->isEnabled());
    finishClear();
    QVERIFY(!menu.isClearing());
    QVERIFY(find("settings.clearAllHistory")->isEnabled());
}

void TestSideWindow::everyControlHasAName()
{
    ViewFixture side;
    // The fixture leaves its database without setup, so a test that stores clips does it here,
    // before the first insert.
    side.database.setup(false);
    // A typed clip needs both its type and the matching content field, so that the list has one
    // cell of each kind to draw.
    Clipnest::StoredClip color = StoredClips::text(u"#3FA7D6"_s, 20);
    color.itemType = rawValue(ItemType::color);
    color.contentColor = u"#3FA7D6"_s;
    Clipnest::StoredClip link = StoredClips::text(u"https://example.org/articles"_s, 10);
    link.itemType = rawValue(ItemType::link);
    link.contentLinkUrl = QUrl(u"https://example.org/articles"_s);
    StoredClips::insert(side.database, color);
    StoredClips::insert(side.database, link);
    StoredClips::insert(side.database, StoredClips::text(u"meeting notes"_s, 0));
    // Created before the reload, so a signal sent at once is counted too.
    QSignalSpy published(&side.list, &ClipListState::itemsChanged);
    side.list.reload();
    QVERIFY(published.wait(5000));
    QTRY_COMPARE(side.view.listView()->model()->rowCount(), 3);

    // Joined into one string, the unnamed controls are printed by a failed comparison.
    QCOMPARE(Catalogue::unnamedControls(&side.view).join(u"; "_s), QString());
    // Searching swaps the button for a field, so the controls are checked again in that state.
    side.view.searchButton()->click();
    QTest::keyClicks(side.view.searchField(), u"no"_s);
    QCOMPARE(Catalogue::unnamedControls(&side.view).join(u"; "_s), QString());
    // Emptied before the rows are read, so that the typed "no" does not narrow the list to
    // matching clips.
    side.view.searchField()->clear();

    // A clip is read by its value, whatever its kind.
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(side.view.listView());
    QVERIFY(list);
    QStringList rows;
    // Goes through the accessibility tree, as a screen reader does, and not through the model.
    for (int i = 0; i < list->childCount(); ++i)
        rows.append(list->child(i)->text(QAccessible::Name));
    // Stored with 20, 10 and 0, the clips are listed from the smallest number up, the reverse of
    // the order they were inserted in.
    QCOMPARE(rows, (QStringList{u"meeting notes"_s, u"https://example.org/articles"_s, u"#3FA7D6"_s}));
}

QTEST_MAIN(TestSideWindow)
#include "TestSideWindow.moc"
