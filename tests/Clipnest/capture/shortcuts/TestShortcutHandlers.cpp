// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/capture/GlobalActionService.h"
#include "Clipnest/capture/GlobalShortcuts.h"
#include "Clipnest/capture/ShortcutHandlers.h"
#include "Clipnest/model/Store.h"
#include "Clipnest/windows/CompactManager.h"
#include "Platform/base/NotificationCenter.h"
#include "Platform/events/GlobalShortcutService.h"
#include "Platform/pasteboard/X11Pasteboard.h"
#include "support/ClipboardPeer.h"
#include "support/TestDataFolder.h"
#include "support/XUser.h"

#include <QGuiApplication>
#include <QTest>

#include <map>

using namespace Qt::Literals::StringLiterals;
using namespace XUser;
using namespace std::chrono_literals;
using Clipnest::GlobalActionService;
using Clipnest::ShortcutHandlers;
using Platform::GlobalShortcutService;
using Platform::NotificationCenter;
namespace Names = Clipnest::GlobalShortcuts;

namespace
{

// Drives ShortcutHandlers with real key presses sent by xdotool and watches which of the program's
// actions run. A press goes through GlobalShortcutService to the handlers, which call the
// callbacks that Program supplies; Program counts the runs or records the side window's steps.
// init() registers the handlers without any keys, and each key test then records its own
// combinations. Presses arrive asynchronously, so the tests poll for the effect before checking
// that nothing more happened. Tests that need other callbacks drop the fixture's handlers first.
constexpr QKeyCombination ctrlAlt(Qt::Key key)
{
    return QKeyCombination(Qt::ControlModifier | Qt::AltModifier, key);
}

// Declared in the order in which nextPosition() walks the edges; positionCycle checks that order
// and the step from bottom back to left.
enum class Position
{
    left,
    right,
    top,
    bottom,
};

/// The rest of the program as far as the shortcuts reach it: each action counts its runs under its own
/// name, the side window is a switch and an edge.
struct Program
{
    // Looking up a missing name with [] adds it with a count of 0, so the size of the map counts
    // names looked up as well as actions run.
    std::map<QString, int> runs;
    bool showsSideWindow = false;
    Position position = Position::left;
    QStringList sideWindowSteps;
    // The clock given to the handlers. It moves only when a test adds to it, so the one-second
    // limit can be tested without waiting for it.
    Toolcrate::Throttler::Clock::time_point now{};

    // The closure keeps a pointer to this Program, which therefore has to outlive the handlers
    // that hold it. A call on another thread fails the check and returns before it is counted.
    std::function<void()> counting(const QString& name)
    {
        return [this, name] {
            QVERIFY(QThread::currentThread() == qApp->thread());
            ++runs[name];
        };
    }

    // Designated initialisers have to follow the declaration order of the fields in Actions, so a
    // new action must be inserted at its matching place.
    ShortcutHandlers::Actions actions()
    {
        return {
            .showMainWindow = counting(u"showMainWindow"_s),
            .togglePasteboardObservation = counting(u"togglePasteboardObservation"_s),
            .togglePinSideWindow = counting(u"togglePinSideWindow"_s),
            .togglePlainText = counting(u"togglePlainText"_s),
            .togglePasteStack = counting(u"togglePasteStack"_s),
            .runGlobalAction = counting(u"runGlobalAction"_s),
            .readClipboard = counting(u"readClipboard"_s),
            .setShowsSideWindow =
                [this](bool shows) {
                    // The step list keeps the order of the calls, which the final flag and edge
                    // alone could not show.
                    showsSideWindow = shows;
                    sideWindowSteps.append(shows ? u"show"_s : u"hide"_s);
                },
            .moveToNextPosition =
                [this] {
                    position = Clipnest::nextPosition(position);
                    sideWindowSteps.append(u"next edge"_s);
                },
            .captureText = counting(u"captureText"_s),
        };
    }
};

} // namespace

class TestShortcutHandlers : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void pressesReachTheirEffects_data();
    void pressesReachTheirEffects();
    void toggleSideWindowAndForcedPasteboardCheck();
    void globalActionRunsOnRelease();
    void positionMovesOneEdgeASecond();
    void positionCycle();

private:
    std::unique_ptr<TestDataFolder> m_folder;
    std::unique_ptr<GlobalShortcutService> m_shortcuts;
    std::unique_ptr<Program> m_program;
    std::unique_ptr<ShortcutHandlers> m_handlers;
};

void TestShortcutHandlers::init()
{
    m_folder = std::make_unique<TestDataFolder>();
    m_shortcuts = std::make_unique<GlobalShortcutService>();
    m_program = std::make_unique<Program>();
    // The clock callback reads now at each call, so a test can advance the time after the handlers
    // are built.
    m_handlers = std::make_unique<ShortcutHandlers>(*m_shortcuts, NotificationCenter::defaultCenter(),
                                                    m_program->actions(), [this] { return m_program->now; });
    m_handlers->registerShortcuts();
}

void TestShortcutHandlers::cleanup()
{
    // The handlers go first: they were built on the shortcut service and their callbacks point
    // into Program.
    m_handlers.reset();
    m_shortcuts.reset();
    m_program.reset();
    m_folder.reset();
}

void TestShortcutHandlers::pressesReachTheirEffects_data()
{
    // The recorded shortcut name and the action it must reach are separate columns because some
    // differ: pinSideWindow runs togglePinSideWindow, for example. The two shortcuts that move or
    // toggle the side window have tests of their own.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("action");
    QTest::newRow("showMainWindow") << u"showMainWindow"_s << u"showMainWindow"_s;
    QTest::newRow("togglePasteboardObservation")
        << u"togglePasteboardObservation"_s << u"togglePasteboardObservation"_s;
    QTest::newRow("pinSideWindow") << u"pinSideWindow"_s << u"togglePinSideWindow"_s;
    QTest::newRow("plainText") << u"plainText"_s << u"togglePlainText"_s;
    QTest::newRow("pasteStack") << u"pasteStack"_s << u"togglePasteStack"_s;
    QTest::newRow("readClipboard forces a pasteboard check") << u"readClipboard"_s << u"readClipboard"_s;
    QTest::newRow("captureText") << u"captureText"_s << u"captureText"_s;
    QTest::newRow("globalAction") << u"globalAction"_s << u"runGlobalAction"_s;
}

void TestShortcutHandlers::pressesReachTheirEffects()
{
    QFETCH(QString, name);
    QFETCH(QString, action);
    QVERIFY(m_shortcuts->setCombination(Platform::ShortcutName(name), ctrlAlt(Qt::Key_R)));
    // Every other name is recorded too, on keys that are not pressed.
    const std::array keys{Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4, Qt::Key_5,
                          Qt::Key_6, Qt::Key_7, Qt::Key_8, Qt::Key_9, Qt::Key_0};
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const auto other = Names::all()[i];
        // The name under test already has its key, R. Recording it again would replace that key,
        // and the press below would reach nothing.
        if (other.text() != name)
            QVERIFY(m_shortcuts->setCombination(other, ctrlAlt(keys[i])));
    }

    xdotool({u"key"_s, u"ctrl+alt+r"_s});
    QTRY_COMPARE(m_program->runs[action], 1);
    // Gives a wrongly triggered second action time to arrive before the count is checked.
    QTest::qWait(50);
    // The lookup above has already made the entry for the expected action, so a size of 1 means
    // that no other action ran.
    QCOMPARE(m_program->runs.size(), std::size_t(1));
}

void TestShortcutHandlers::toggleSideWindowAndForcedPasteboardCheck()
{
    Clipnest::Store settings;
    Clipnest::CompactManager sideWindow(settings);
    // In place of the side window's list, which answers the press and, with quick mode off, flips the switch.
    auto sideList = NotificationCenter::defaultCenter().addObserver(
        u"didPressToggleSideWindow"_s, nullptr,
        [&sideWindow](const Platform::Notification&) { sideWindow.setShowsSideWindow(!sideWindow.showsSideWindow()); });
    // The forced check reads the real clipboard at once, as the poll's tick does.
    const auto pasteboard = Platform::X11Pasteboard::open();
    QVERIFY(pasteboard);
    QStringList checked;
    // The fixture's handlers would otherwise answer the same keys beside the local ones.
    m_handlers.reset();
    ShortcutHandlers::Actions actions = m_program->actions();
    actions.readClipboard = [&] {
        // An item without text adds an empty string, so an unexpected item would show up in the
        // comparison at the end.
        for (const auto& item : pasteboard->items())
            checked.append(item.string().value_or(QString()));
    };
    ShortcutHandlers handlers(*m_shortcuts, NotificationCenter::defaultCenter(), std::move(actions));
    handlers.registerShortcuts();
    QVERIFY(m_shortcuts->setCombination(Names::toggleSideWindow(), ctrlAlt(Qt::Key_S)));
    QVERIFY(m_shortcuts->setCombination(Names::readClipboard(), ctrlAlt(Qt::Key_R)));

    xdotool({u"key"_s, u"ctrl+alt+s"_s});
    QTRY_VERIFY(sideWindow.showsSideWindow());
    ClipboardPeer otherProgram;
    QVERIFY(otherProgram.offer({}, "copied elsewhere"));
    // The check key comes before the toggle key. Once the window is seen to be hidden, the check
    // has been handled too, and its result can be compared without another wait.
    xdotool({u"key"_s, u"ctrl+alt+r"_s, u"ctrl+alt+s"_s});
    QTRY_VERIFY(!sideWindow.showsSideWindow());
    // Exactly one entry: one press makes one check, and the other program offers one item.
    QCOMPARE(checked, QStringList{u"copied elsewhere"_s});
}

void TestShortcutHandlers::globalActionRunsOnRelease()
{
    struct SideWindowAndStack
    {
        // Read by the service's callback at run time, so changing it below redirects the next run
        // without new handlers.
        bool worksOnPasteStack = false;
        int sideWindowActions = 0;
        int stackPastes = 0;
    } target;
    m_handlers.reset(); // one set of handlers on the keys
    // This test makes its own service for the same kind of key, so the fixture's service is
    // removed as well.
    m_shortcuts.reset();
    GlobalActionService service({
        .worksOnPasteStack = [&] { return target.worksOnPasteStack; },
        .pasteNextFromStack = [&] { ++target.stackPastes; },
        .actOnSideWindowSelection = [&] { ++target.sideWindowActions; },
    });
    ShortcutHandlers::Actions actions = m_program->actions();
    actions.runGlobalAction = [&service] { service.run(); };
    GlobalShortcutService shortcuts;
    ShortcutHandlers handlers(shortcuts, NotificationCenter::defaultCenter(), std::move(actions));
    handlers.registerShortcuts();
    QVERIFY(shortcuts.setCombination(Names::globalAction(), ctrlAlt(Qt::Key_G)));

    xdotool({u"keydown"_s, u"ctrl+alt+g"_s});
    // The keys stay down for 300 ms and nothing may run yet; an action tied to the press would
    // have shown by now.
    QTest::qWait(300);
    QCOMPARE(target.sideWindowActions, 0);
    // Only G is released while the modifiers are still held, and that alone must trigger the
    // action.
    xdotool({u"keyup"_s, u"g"_s});
    QTRY_COMPARE(target.sideWindowActions, 1);
    // Keys sent with keydown stay down until released, and held modifiers would affect the later
    // presses.
    xdotool({u"keyup"_s, u"ctrl+alt"_s});

    target.worksOnPasteStack = true;
    xdotool({u"key"_s, u"ctrl+alt+g"_s});
    QTRY_COMPARE(target.stackPastes, 1);
    // Still 1 from the first part: the second press went to the paste stack alone.
    QCOMPARE(target.sideWindowActions, 1);
}

void TestShortcutHandlers::positionMovesOneEdgeASecond()
{
    QVERIFY(m_shortcuts->setCombination(Names::toggleSideWindowPosition(), ctrlAlt(Qt::Key_E)));
    // Hidden before the press, shown at the next edge after it.
    xdotool({u"key"_s, u"ctrl+alt+e"_s});
    // One move is three steps, so the size tells how many moves have completed: 3 for one, 6 for
    // two.
    QTRY_COMPARE(m_program->sideWindowSteps.size(), 3);
    QCOMPARE(m_program->sideWindowSteps, (QStringList{u"hide"_s, u"next edge"_s, u"show"_s}));
    QCOMPARE(m_program->position, Position::right);
    QVERIFY(m_program->showsSideWindow);

    // A second press within the second is dropped.
    m_program->now += 900ms;
    xdotool({u"key"_s, u"ctrl+alt+e"_s});
    // The clock is now 1100 ms past the first move, 900 + 200. Of the two presses around this line
    // exactly one may move the window, giving 3 + 3 = 6 steps.
    m_program->now += 200ms;
    xdotool({u"key"_s, u"ctrl+alt+e"_s});
    QTRY_COMPARE(m_program->sideWindowSteps.size(), 6);
    // Waits beyond the handlers' own pause, so that a wrongly accepted third move would have added
    // its steps by now.
    QTest::qWait(ShortcutHandlers::positionChangePause.count() + 100);
    QCOMPARE(m_program->sideWindowSteps.size(), 6);
    // Two accepted moves from left: right, then top. A third would have reached bottom.
    QCOMPARE(m_program->position, Position::top);

    for (const Position expected : {Position::bottom, Position::left}) {
        // Each round lies more than a second after the last accepted move, so each press counts:
        // top to bottom, then around to left.
        m_program->now += 1100ms;
        xdotool({u"key"_s, u"ctrl+alt+e"_s});
        QTRY_COMPARE(m_program->position, expected);
    }
}

// Checks the four steps directly, without keys or clock, so a failure here points to the order of
// the edges and not to the shortcut handling.
void TestShortcutHandlers::positionCycle()
{
    QCOMPARE(Clipnest::nextPosition(Position::left), Position::right);
    QCOMPARE(Clipnest::nextPosition(Position::right), Position::top);
    QCOMPARE(Clipnest::nextPosition(Position::top), Position::bottom);
    QCOMPARE(Clipnest::nextPosition(Position::bottom), Position::left);
}

QTEST_MAIN(TestShortcutHandlers)
#include "TestShortcutHandlers.moc"
