// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/list/ClipListServices.h"
#include "Clipnest/list/ClipListState.h"
#include "Clipnest/model/Database.h"
#include "Clipnest/model/Store.h"
#include "Clipnest/windows/SideWindow.h"
#include "Clipnest/windows/SideWindowController.h"
#include "Clipnest/windows/SideWindowView.h"

#include <QSignalSpy>
#include <QTest>

#include <thread>

using Clipnest::SideWindowController;
using Clipnest::Store;
using namespace Qt::Literals::StringLiterals;

// Exercises the side window's controller in three areas: delayed hiding and the pin, the selection
// written through from the list state, and the late building of the view. Every case makes its own
// Store and controller, so nothing carries over between cases. A hide takes effect only after a
// delay, so the hiding cases let the event loop run before they judge the outcome. They watch
// showsSideWindowChanged to count real changes, not calls.
class TestSideWindowController : public QObject
{
    Q_OBJECT

private slots:
    void hideHonoursThePin_data();
    void hideHonoursThePin();
    void hideOfAHiddenSideWindowDoesNothing();
    void twoHidesGiveOneHide();
    void sideListSelectionFilesNewClips();
    void sideWindowIsBuiltWithItsFirstShow();
};

void TestSideWindowController::hideHonoursThePin_data()
{
    // The expected result is "not pinned, or forced": only the row with pinned true and force
    // false keeps the window.
    QTest::addColumn<bool>("pinned");
    QTest::addColumn<bool>("force");
    QTest::addColumn<bool>("fromAnotherThread");
    QTest::addColumn<bool>("hides");
    QTest::newRow("not pinned") << false << false << false << true;
    QTest::newRow("not pinned, from another thread") << false << false << true << true;
    QTest::newRow("pinned") << true << false << false << false;
    QTest::newRow("pinned, forced") << true << true << false << true;
}

void TestSideWindowController::hideHonoursThePin()
{
    QFETCH(bool, pinned);
    QFETCH(bool, force);
    QFETCH(bool, fromAnotherThread);
    QFETCH(bool, hides);
    Store settings;
    // The pin is set before the controller is built, so it already holds when hide() is called.
    settings.update([pinned](Clipnest::Preference& preference) { preference.pinSideWindow = pinned; });
    SideWindowController manager(settings);
    manager.setShowsSideWindow(true);
    // The spy starts after the show, so the show is not counted and one hide gives a count of
    // exactly one.
    QSignalSpy changes(&manager, &SideWindowController::showsSideWindowChanged);

    // The join makes sure the call has returned before the checks below, so both branches reach
    // them in the same state.
    if (fromAnotherThread)
        std::thread([&manager, force] { manager.hide(force); }).join();
    else
        manager.hide(force);
    // Never at once: the side window gets its moment.
    QVERIFY(manager.showsSideWindow());
    if (hides) {
        QTRY_VERIFY(!manager.showsSideWindow());
        QCOMPARE(changes.count(), 1);
    } else {
        // Three times the delay gives a wrongly scheduled hide ample time to fire, so a window
        // still shown really was kept.
        QTest::qWait(SideWindowController::hideDelay.count() * 3);
        QVERIFY(manager.showsSideWindow());
        QCOMPARE(changes.count(), 0);
    }
}

void TestSideWindowController::hideOfAHiddenSideWindowDoesNothing()
{
    Store settings;
    SideWindowController manager(settings);
    QSignalSpy changes(&manager, &SideWindowController::showsSideWindowChanged);
    // Forced, so the pin cannot be what makes this call do nothing.
    manager.hide(true);
    // A show right after a hide that found the window hidden stays.
    manager.setShowsSideWindow(true);
    QTest::qWait(SideWindowController::hideDelay.count() * 3);
    QVERIFY(manager.showsSideWindow());
    // The one change is the show itself. A hide left pending by the call above would have made it
    // two.
    QCOMPARE(changes.count(), 1);
}

void TestSideWindowController::twoHidesGiveOneHide()
{
    Store settings;
    SideWindowController manager(settings);
    manager.setShowsSideWindow(true);
    QSignalSpy changes(&manager, &SideWindowController::showsSideWindowChanged);
    manager.hide(false);
    manager.hide(false);
    QTRY_VERIFY(!manager.showsSideWindow());
    // The first hide is done by now. Waiting two more delays lets a second one come through and
    // spoil the count if the calls were not merged.
    QTest::qWait(SideWindowController::hideDelay.count() * 2);
    QCOMPARE(changes.count(), 1);
    QVERIFY(!manager.showsSideWindow());
}

void TestSideWindowController::sideListSelectionFilesNewClips()
{
    using Clipnest::ClipListState;
    Store settings;
    SideWindowController manager(settings);
    // A fresh controller starts on everything, which names no collection to file clips in.
    QCOMPARE(manager.selection(), ClipListState::Side::Selection::all());
    QCOMPARE(manager.selectedCollection(), std::nullopt);

    // The side window's list state writes its selection through, as the program wires it.
    Clipnest::Database database({});
    ClipListState list(ClipListState::Place::side, database, Clipnest::ClipListServices::none(),
                       [] { return Clipnest::Preference(); });
    // Connected before the first selection is set, since a signal emitted earlier would not reach
    // the controller.
    QObject::connect(&list.sideWindowState(), &Clipnest::SideWindowState::selectionSet, &manager,
                     &Clipnest::SideWindowController::setSelection);
    const Clipnest::Folder work{
        QUuid::createUuid(), QDateTime::currentDateTimeUtc(), u"Work"_s, u"Blue"_s, u"folder"_s, {}};
    list.setSideWindowSelection(ClipListState::Side::Selection::collection(work), QString());
    // Written on the other thread and read here only after the join, which orders the two accesses
    // without a lock.
    std::optional<Clipnest::Folder> filed;
    // The clip writer asks from its own queue.
    std::thread([&manager, &filed] { filed = manager.selectedCollection(); }).join();
    QCOMPARE(filed, std::optional(work));

    // A search is a selection but not a collection, so the folder chosen before must not linger as
    // the place to file clips.
    list.setSideWindowSelection(ClipListState::Side::Selection::search(), u"dr"_s);
    QCOMPARE(manager.selection(), ClipListState::Side::Selection::search());
    QCOMPARE(manager.selectedCollection(), std::nullopt);
}

void TestSideWindowController::sideWindowIsBuiltWithItsFirstShow()
{
    Store settings;
    SideWindowController manager(settings);
    Clipnest::Database database({});
    Clipnest::ClipListState list(Clipnest::ClipListState::Place::side, database, Clipnest::ClipListServices::none(),
                                 [] { return Clipnest::Preference(); });
    // Counts the runs of the factory below, which holds it by reference. It stays at zero until
    // the first show.
    int built = 0;
    manager.attachList(
        list,
        [&] {
            ++built;
            return new Clipnest::SideWindowView(
                list, settings, {.isMovable = [] { return false; }, .keyHandler = &manager.window().keyHandler()});
        },
        [] { return std::optional<QKeyCombination>(); });
    QList<Clipnest::SideWindowView*> setUp;
    // Registered before there is a view, so the callback has to be kept until the factory has run.
    manager.whenViewBuilt([&setUp](Clipnest::SideWindowView& view) { setUp.append(&view); });

    // The launch places the hidden side window: nothing is built for that.
    manager.placeSideWindow(false);
    QCOMPARE(manager.existingWindow(), nullptr);
    QCOMPARE(built, 0);
    QVERIFY(setUp.isEmpty());

    manager.placeSideWindow(true);
    QVERIFY(manager.existingWindow());
    QCOMPARE(built, 1);
    auto* view = qobject_cast<Clipnest::SideWindowView*>(manager.window().contentView());
    QVERIFY(view);
    // The setup callback received the very view that became the window's content, and received it
    // once.
    QCOMPARE(setUp, QList<Clipnest::SideWindowView*>{view});

    // Built once: hiding and showing again keep the view, and a later setup reaches it at once.
    manager.placeSideWindow(false);
    manager.placeSideWindow(true);
    QCOMPARE(built, 1);
    manager.whenViewBuilt([&setUp](Clipnest::SideWindowView& later) { setUp.append(&later); });
    // The first pointer came from the callback kept until the build, the second from the one just
    // registered. No event loop runs in between, so the second call happened inside
    // whenViewBuilt() itself.
    QCOMPARE(setUp, (QList<Clipnest::SideWindowView*>{view, view}));
}

QTEST_MAIN(TestSideWindowController)
#include "TestSideWindowController.moc"
