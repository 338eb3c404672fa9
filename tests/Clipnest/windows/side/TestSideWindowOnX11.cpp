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
#include "Clipnest/paste/ClipJobs.h"
#include "Clipnest/paste/CopyService.h"
#include "Clipnest/paste/PasteService.h"
#include "Clipnest/windows/HotEdgeService.h"
#include "Clipnest/windows/SideWindow.h"
#include "Clipnest/windows/SideWindowController.h"
#include "Clipnest/windows/SideWindowView.h"
#include "Platform/events/GlobalShortcutService.h"
#include "Platform/events/X11SyntheticKeyboard.h"
#include "Platform/pasteboard/X11Pasteboard.h"
#include "Toolcrate/foundation/UserDefaults.h"
#include "support/Catalogue.h"
#include "support/ScreenshotFixture.h"
#include "support/StoreFixture.h"
#include "support/StoredClips.h"
#include "support/XUser.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QToolButton>

using namespace Clipnest;
using namespace Qt::Literals::StringLiterals;
using Position = Preference::Position;

Q_DECLARE_METATYPE(Clipnest::Preference::Position)

namespace
{

/// A store with a few clips of different lengths, as the user's history would hold them.
void storeClips(Database& database, int count)
{
    database.setup(false);
    const QStringList texts = {u"Meeting moved to Thursday, 10:30"_s, u"https://example.org/guide/install"_s,
                               u"git rebase -i HEAD~3"_s, u"The quick brown fox jumps over the lazy dog."_s,
                               u"SELECT name FROM users WHERE id = 42;"_s};
    for (int index = 0; index < count; ++index)
        StoredClips::insert(database,
                            StoredClips::text(u"%1 (%2)"_s.arg(texts[index % texts.size()]).arg(index), index * 60));
}

QString xprop(quint32 window, const QString& property)
{
    QProcess process;
    process.start(u"xprop"_s, {u"-id"_s, QString::number(window), property});
    process.waitForFinished(5000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

/// The side window as the program makes it: its manager, the window with the list and its bar.
struct ShownSideWindow
{
    explicit ShownSideWindow(Position position)
    {
        settings.update([position](Preference& preference) { preference.position = position; });
        sideWindowController.attachList(
            list,
            [this] {
                return new SideWindowView(list, settings,
                                          {.isMovable = [] { return false; }, .keyHandler = &window.keyHandler()});
            },
            [this] { return shortcut; });
        QObject::connect(&sideWindowController, &SideWindowController::showsSideWindowChanged, &window,
                         [this](bool shows) { window.placeSideWindow(shows); });
    }

    CollectionView* listView() const { return static_cast<SideWindowView*>(window.contentView())->listView(); }
    /// Stores `clips` clips, shows the window and waits until it has the keys and the clips are in.
    bool showWith(int clips)
    {
        storeClips(database, clips);
        sideWindowController.setShowsSideWindow(true);
        return QTest::qWaitForWindowActive(&window) &&
               QTest::qWaitFor([&] { return list.items().size() == std::size_t(clips); });
    }

    // First, so the settings below are read from the temporary folder; set up by the clips a case stores.
    StoreFixture store{{}, {.isSetUp = false}};
    Store settings;
    Database& database = store.database;
    ClipListServices services;
    ClipListState list{ClipListState::Place::side, database, services, [this] { return settings.preference(); }};
    SideWindowController sideWindowController{settings};
    SideWindow& window = sideWindowController.window();
    std::optional<QKeyCombination> shortcut;
};

/// The clipboard as another program reads it; the loop keeps running, since this process may own it.
QString clipboardText()
{
    QProcess xclip;
    xclip.start(u"xclip"_s, {u"-selection"_s, u"clipboard"_s, u"-o"_s});
    for (int waited = 0; xclip.state() != QProcess::NotRunning && waited < 5000; waited += 20)
        QTest::qWait(20);
    return QString::fromUtf8(xclip.readAllStandardOutput());
}

} // namespace

class TestSideWindowOnX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void slidesInAtEachEdge_data();
    void slidesInAtEachEdge();
    void staysOnEveryDesktopOffTheTaskbar();
    void arrowKeysMoveTheSelectionFromTheFirstOpening();
    void searchFieldsFocusAndCancel();
    void numberBadgesFollowCtrlAcrossAnotherWindow();
    void tabStaysAndShiftTabReachesTheBar();
    void restingAtTheEdgeOpensIt();
    void wheelScrollsTheTopRowSideways();
    void quickModeWalksTheClipsAndCopiesOnRelease();
};

void TestSideWindowOnX11::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), u"xcb"_s);
    QVERIFY(ScreenshotFixture::setUp());
}

void TestSideWindowOnX11::slidesInAtEachEdge_data()
{
    QTest::addColumn<Position>("position");
    QTest::addColumn<bool>("dark");
    for (const bool dark : {false, true}) {
        const char* palette = ScreenshotFixture::lookName(dark);
        QTest::addRow("left-%s", palette) << Position::left << dark;
        QTest::addRow("right-%s", palette) << Position::right << dark;
        QTest::addRow("top-%s", palette) << Position::top << dark;
        QTest::addRow("bottom-%s", palette) << Position::bottom << dark;
    }
}

void TestSideWindowOnX11::slidesInAtEachEdge()
{
    QFETCH(Position, position);
    QFETCH(bool, dark);
    ScreenshotFixture::usePalette(dark);
    StoreFixture store({}, {.isSetUp = false});
    Store settings;
    settings.update([position](Preference& preference) { preference.position = position; });
    Database& database = store.database;
    storeClips(database, 12);
    ClipListState list(ClipListState::Place::side, database, ClipListServices::none(),
                       [&settings] { return settings.preference(); });
    SideWindow window(
        {.position = [&settings] { return settings.preference().position; }, .isMovable = [] { return false; }});
    window.setContentView(new SideWindowView(list, settings, {.isMovable = [] { return false; }}));
    QSignalSpy finished(&window, &SideWindow::slideFinished);

    window.placeSideWindow(true);
    QTRY_COMPARE(finished.count(), 1);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(list.items().size(), std::size_t(12));
    QTest::qWait(300); // the window manager's drawing
    // The work area leaves the tray's panel along the top uncovered.
    const QRect area = window.screen()->availableGeometry();
    QVERIFY(area.contains(window.frameGeometry()));
    QCOMPARE(Catalogue::rawKeys(&window), QStringList());

    const QRect frame = window.frameGeometry();
    const QImage shot = window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
    QVERIFY(!shot.isNull());
    const QString path = QDir(QCoreApplication::applicationDirPath())
                             .filePath(u"side-%1.png"_s.arg(QString::fromLatin1(QTest::currentDataTag())));
    QVERIFY(shot.save(path));
    qInfo("screenshot: %s", qPrintable(path));

    window.placeSideWindow(false);
    QTRY_COMPARE(finished.count(), 2);
    QVERIFY(!window.isVisible());
}

void TestSideWindowOnX11::staysOnEveryDesktopOffTheTaskbar()
{
    ShownSideWindow side(Position::right);
    QSignalSpy finished(&side.window, &SideWindow::slideFinished);
    // Each show after a hide is a new native window, which must be given the same hints and place.
    for (int shown = 1; shown <= 2; ++shown) {
        side.sideWindowController.setShowsSideWindow(true);
        QVERIFY(QTest::qWaitForWindowExposed(&side.window));
        QTRY_COMPARE(finished.count(), 2 * shown - 1);
        const auto id = static_cast<quint32>(side.window.winId());
        const QString state = xprop(id, u"_NET_WM_STATE"_s);
        // The window manager keeps the states it knows; being on every desktop shows in the desktop number.
        for (const char* hint : {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER", "_NET_WM_STATE_ABOVE"})
            QVERIFY2(state.contains(QLatin1String(hint)), qPrintable(state));
        QVERIFY2(xprop(id, u"_NET_WM_DESKTOP"_s).contains(u"4294967295"_s), "not on every desktop");
        const QRect area = side.window.screen()->availableGeometry();
        QTRY_COMPARE(side.window.frameGeometry().right(), area.right());
        QVERIFY(area.contains(side.window.frameGeometry()));
        side.sideWindowController.setShowsSideWindow(false);
        QTRY_COMPARE(finished.count(), 2 * shown);
        QVERIFY(!side.window.windowHandle());
    }
}

/// The bar's buttons come first in the window's focus chain; an arrow key must still reach the clips.
void TestSideWindowOnX11::arrowKeysMoveTheSelectionFromTheFirstOpening()
{
    ShownSideWindow side(Position::right);
    QVERIFY(side.showWith(3));
    const auto selectedRow = [&side] { return side.listView()->currentIndex().row(); };
    QTRY_COMPARE(selectedRow(), 0);
    XUser::xdotool({u"key"_s, u"Down"_s});
    QTRY_COMPARE(selectedRow(), 1);
    XUser::xdotool({u"key"_s, u"Down"_s});
    QTRY_COMPARE(selectedRow(), 2);
    side.sideWindowController.setShowsSideWindow(false);
    QTRY_VERIFY(!side.window.isVisible());
}

void TestSideWindowOnX11::searchFieldsFocusAndCancel()
{
    ShownSideWindow side(Position::right);
    QVERIFY(side.showWith(3));
    auto* view = static_cast<SideWindowView*>(side.window.contentView());
    const auto selectedCount = [&side] { return side.listView()->selectionModel()->selectedIndexes().size(); };
    QTRY_COMPARE(selectedCount(), 1);

    // Typing in the list starts the search: the field has the keys and no clip looks chosen.
    XUser::xdotool({u"type"_s, u"--delay"_s, u"40"_s, u"meet"_s});
    QTRY_VERIFY(view->searchField()->hasFocus());
    QTRY_COMPARE(selectedCount(), 0);
    QTRY_COMPARE(side.list.items().size(), std::size_t(1));
    // Leaving the field for the list selects the first result.
    XUser::xdotool({u"key"_s, u"Down"_s});
    QTRY_VERIFY(!view->searchField()->hasFocus());
    QTRY_COMPARE(side.listView()->currentIndex().row(), 0);
    QCOMPARE(selectedCount(), 1);
    XUser::xdotool({u"key"_s, u"ctrl+f"_s});
    QTRY_VERIFY(view->searchField()->hasFocus());
    QTRY_COMPARE(selectedCount(), 0);

    // Cancel, even with the text gone, leaves the search: the history button is back and the field gone.
    XUser::xdotool({u"key"_s, u"ctrl+a"_s, u"BackSpace"_s});
    QTRY_VERIFY(view->searchField()->text().isEmpty());
    QWidget* cancel = nullptr;
    for (QObject* object : view->cancelSearchAction()->associatedObjects())
        if (auto* widget = qobject_cast<QWidget*>(object); widget && widget->isVisible())
            cancel = widget;
    QVERIFY(cancel);
    XUser::clickAt(cancel->mapToGlobal(cancel->rect().center()));
    QTRY_VERIFY(!view->searchField()->isVisible());
    QVERIFY(view->historyButton()->isVisible());
    QVERIFY(view->historyButton()->isChecked());
    QTRY_COMPARE(side.list.items().size(), std::size_t(3));
    QTRY_COMPARE(selectedCount(), 1);
    side.sideWindowController.setShowsSideWindow(false);
    QTRY_VERIFY(!side.window.isVisible());
}

void TestSideWindowOnX11::numberBadgesFollowCtrlAcrossAnotherWindow()
{
    ShownSideWindow side(Position::right);
    QVERIFY(side.showWith(3));
    const auto* delegate = qobject_cast<ClipCellDelegate*>(side.listView()->itemDelegate());
    QVERIFY(delegate);
    XUser::xdotool({u"keydown"_s, u"ctrl"_s});
    QTRY_VERIFY(delegate->showsNumbers());

    // Another window takes the keys (the editor, after Ctrl+E); Ctrl is let go there.
    QWidget other;
    other.resize(200, 100);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    XUser::xdotool({u"keyup"_s, u"ctrl"_s});
    QTest::qWait(100);
    other.close();
    side.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&side.window));
    QTRY_VERIFY(!delegate->showsNumbers());
    side.sideWindowController.setShowsSideWindow(false);
    QTRY_VERIFY(!side.window.isVisible());
}

void TestSideWindowOnX11::tabStaysAndShiftTabReachesTheBar()
{
    ShownSideWindow side(Position::right);
    QVERIFY(side.showWith(3));
    QTRY_COMPARE(QApplication::focusWidget(), side.listView());
    // Not searching, Tab does nothing.
    XUser::xdotool({u"key"_s, u"Tab"_s});
    QTest::qWait(100);
    QCOMPARE(QApplication::focusWidget(), side.listView());
    // Shift+Tab goes back to the bar's buttons, without starting a search.
    XUser::xdotool({u"key"_s, u"shift+Tab"_s});
    QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget()->inherits("QToolButton"));
    QVERIFY(side.list.sideWindowState().selection() == SideWindowState::Selection::all());
    side.sideWindowController.setShowsSideWindow(false);
    QTRY_VERIFY(!side.window.isVisible());
}

void TestSideWindowOnX11::restingAtTheEdgeOpensIt()
{
    ShownSideWindow side(Position::left);
    HotEdgeService hotEdge(side.settings, side.sideWindowController);
    hotEdge.start();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const int y = screen.center().y();
    XUser::movePointer({screen.center()});
    QVERIFY(!hotEdge.isSampling());

    // Off until switched on: resting at the edge does nothing.
    XUser::movePointer({screen.left() + 1, y});
    QTest::qWait(500);
    QVERIFY(!side.sideWindowController.showsSideWindow());

    side.settings.update([](Preference& preference) { preference.setHotEdge(true); });
    QVERIFY(hotEdge.isSampling());
    // Each stop is longer than a sample, as a hand's would be.
    const auto moveTo = [](QPoint point) {
        XUser::movePointer(point);
        QTest::qWait(100);
    };
    // Within 2 px of the edge, but leaving for 3 px before the delay is over: nothing opens. The delay is long
    // enough here for a loaded machine to leave in time.
    Toolcrate::UserDefaults::standard().set(HotEdgeSettings::delayKey, 0.8);
    moveTo({screen.center()});
    XUser::movePointer({screen.left() + 1, y});
    QTRY_VERIFY_WITH_TIMEOUT(hotEdge.isDwelling(), 1000);
    XUser::movePointer({screen.left() + 3, y});
    QTRY_VERIFY_WITH_TIMEOUT(!hotEdge.isDwelling(), 1000);
    QTest::qWait(400);
    QVERIFY(!side.sideWindowController.showsSideWindow());

    // Switched off while the pointer rests there: the pending opening goes too.
    XUser::movePointer({screen.left() + 1, y + 10});
    QTRY_VERIFY_WITH_TIMEOUT(hotEdge.isDwelling(), 1000);
    side.settings.update([](Preference& preference) { preference.setHotEdge(false); });
    QVERIFY(!hotEdge.isDwelling());
    QTest::qWait(400);
    QVERIFY(!side.sideWindowController.showsSideWindow());

    // Resting for the delay, 0.2 s unless set, opens it.
    Toolcrate::UserDefaults::standard().remove(HotEdgeSettings::delayKey);
    side.settings.update([](Preference& preference) { preference.setHotEdge(true); });
    moveTo({screen.center()});
    moveTo({screen.left(), y + 20});
    QTRY_VERIFY_WITH_TIMEOUT(side.sideWindowController.showsSideWindow(), 2000);
    QVERIFY(QTest::qWaitForWindowExposed(&side.window));

    // A longer delay in the settings asks for a longer rest.
    side.sideWindowController.setShowsSideWindow(false);
    QTRY_VERIFY(!side.window.isVisible());
    Toolcrate::UserDefaults::standard().set(HotEdgeSettings::delayKey, 1.5);
    moveTo({screen.center()});
    moveTo({screen.left() + 1, y + 30});
    QTRY_VERIFY_WITH_TIMEOUT(hotEdge.isDwelling(), 1000);
    QTest::qWait(1000);
    QVERIFY(!side.sideWindowController.showsSideWindow());
    QTRY_VERIFY_WITH_TIMEOUT(side.sideWindowController.showsSideWindow(), 2000);
}

void TestSideWindowOnX11::wheelScrollsTheTopRowSideways()
{
    ShownSideWindow side(Position::top);
    storeClips(side.database, 30);
    auto fixMouse = std::make_unique<FixMouseService>(side.settings, side.sideWindowController);
    fixMouse->start();
    side.sideWindowController.setShowsSideWindow(true);
    QVERIFY(QTest::qWaitForWindowExposed(&side.window));
    QTRY_COMPARE(side.list.items().size(), std::size_t(30));
    QTRY_VERIFY(!side.window.isSliding());
    CollectionView* list = side.listView();
    QScrollBar* row = list->horizontalScrollBar();
    QTRY_VERIFY(row->maximum() > 0);
    QCOMPARE(row->value(), 0);

    // One notch down over the row moves the clips sideways, further than the plain wheel would.
    XUser::movePointer(list->viewport()->mapToGlobal(list->viewport()->rect().center()));
    XUser::xdotool({u"click"_s, u"5"_s});
    QTRY_VERIFY(row->value() > 0);
    const int converted = row->value();
    row->setValue(0);
    fixMouse.reset();
    XUser::xdotool({u"click"_s, u"5"_s});
    QTest::qWait(300);
    QVERIFY2(row->value() < converted, qPrintable(u"plain %1, converted %2"_s.arg(row->value()).arg(converted)));
}

void TestSideWindowOnX11::quickModeWalksTheClipsAndCopiesOnRelease()
{
    ShownSideWindow side(Position::right);
    storeClips(side.database, 5);
    side.settings.update([](Preference& preference) { preference.setQuickMode(true); });
    side.shortcut = XUser::ctrlAlt(Qt::Key_V);
    Platform::GlobalShortcutService shortcuts;
    QVERIFY(shortcuts.setCombination(Platform::ShortcutName(u"toggleSideWindow"_s), *side.shortcut));
    shortcuts.onKeyDown(Platform::ShortcutName(u"toggleSideWindow"_s),
                        [&side] { side.list.quickMode().handleToggleSideWindowPress(); });
    const auto pasteboard = Platform::X11Pasteboard::open();
    const auto keyboard = Platform::X11SyntheticKeyboard::open();
    QVERIFY(pasteboard && keyboard);
    CopyService copy(
        *pasteboard, [](const QString& text) { return text; }, CopySources{});
    PasteService paste(
        *keyboard, [] { return std::nullopt; }, [] {});
    ClipJobs jobs(ClipJobs::road(copy, paste));
    side.services.jobs = &jobs;
    const auto selected = [&side] {
        const auto item = side.listView()->controller().selectedItem();
        return item ? item->string : QString();
    };

    // Pressed and held: the window opens in quick mode and holds the keyboard.
    XUser::xdotool({u"keydown"_s, u"ctrl+alt+v"_s});
    XUser::xdotool({u"keyup"_s, u"v"_s});
    QTRY_VERIFY_WITH_TIMEOUT(side.window.isVisible(), 3000);
    QVERIFY(side.list.sideWindowState().isInQuickMode());
    QTRY_COMPARE(QWidget::keyboardGrabber(), &side.window);
    QTRY_COMPARE(side.list.items().size(), std::size_t(5));
    QTRY_VERIFY(selected().endsWith(u"(0)"_s));

    // V again, the modifiers still down, walks on; Shift added walks back.
    XUser::xdotool({u"key"_s, u"v"_s});
    QTRY_VERIFY(selected().endsWith(u"(1)"_s));
    XUser::xdotool({u"key"_s, u"v"_s});
    QTRY_VERIFY(selected().endsWith(u"(2)"_s));
    XUser::xdotool({u"keydown"_s, u"shift"_s});
    QTRY_VERIFY(selected().endsWith(u"(1)"_s));
    XUser::xdotool({u"keyup"_s, u"shift"_s});
    QTest::qWait(100);
    QVERIFY(side.sideWindowController.showsSideWindow());

    // Letting go of a modifier of the shortcut copies the selected clip and hides the window.
    XUser::xdotool({u"keyup"_s, u"alt"_s});
    QTRY_VERIFY_WITH_TIMEOUT(!side.sideWindowController.showsSideWindow(), 3000);
    XUser::xdotool({u"keyup"_s, u"ctrl"_s});
    QTRY_VERIFY(clipboardText().endsWith(u"(1)"_s));
    QVERIFY(!side.list.sideWindowState().isInQuickMode());
    QTRY_VERIFY(QWidget::keyboardGrabber() == nullptr);
    side.services.jobs = nullptr;
}

QTEST_MAIN(TestSideWindowOnX11)
#include "TestSideWindowOnX11.moc"
