// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/actions/GlobalActionService.h"
#include "Clipnest/actions/GlobalShortcuts.h"
#include "Clipnest/actions/ShortcutHandlers.h"
#include "Clipnest/capture/ClipboardManager.h"
#include "Clipnest/capture/DetectService.h"
#include "Clipnest/model/Database.h"
#include "Clipnest/model/Store.h"
#include "Clipnest/model/StoredClip.h"
#include "Clipnest/windows/SideWindowController.h"
#include "Platform/base/NotificationCenter.h"
#include "Platform/events/GlobalShortcutService.h"
#include "Platform/pasteboard/X11Pasteboard.h"
#include "Platform/store/Context.h"
#include "support/CaptureParts.h"
#include "support/ClipboardPeer.h"
#include "support/StoreFixture.h"
#include "support/XUser.h"

#include <QGuiApplication>
#include <QTest>

#include <functional>
#include <map>

using namespace Qt::Literals::StringLiterals;
using namespace XUser;
using namespace std::chrono_literals;
using Clipnest::GlobalActionService;
using Clipnest::ShortcutHandlers;
using Platform::GlobalShortcutService;
using Platform::NotificationCenter;
namespace Names = Clipnest::GlobalShortcuts;

/// One switch of the settings record.
using SettingOf = std::function<bool(const Clipnest::Preference&)>;
// Registers the function type with Qt's meta-type system so that a data table can carry it as a
// column and QFETCH can read it back. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(SettingOf)

namespace
{

using Position = Clipnest::Preference::Position;

// The switch has no default, so a compiler that checks enum switches can point here when an edge
// is added. A value outside the enum gives a null string, which matches none of the expected
// steps.
QString edgeName(Position position)
{
    switch (position) {
    case Position::left:
        return u"left"_s;
    case Position::right:
        return u"right"_s;
    case Position::top:
        return u"top"_s;
    case Position::bottom:
        return u"bottom"_s;
    }
    return {};
}

/// The rest of the program as far as the shortcuts reach it: the real settings store, each other action
/// counting its runs under its own name, and the side window's switch, which notes each show with its edge.
struct Program
{
    Clipnest::Store settings;
    // Reading with operator[] adds the name with a count of 0, so the size of the map is the
    // number of actions that ran or were asked about.
    std::map<QString, int> runs;
    bool showsSideWindow = false;
    QStringList sideWindowSteps;
    // The clock the throttle sees in the position test. It stands still until a test moves it, so
    // one second passes without waiting for it.
    Toolcrate::Throttler::Clock::time_point now{};

    Program()
    {
        // The position tests count their edges from left, so the start is fixed here and not left
        // to the default.
        settings.update([](Clipnest::Preference& preference) { preference.position = Position::left; });
    }

    std::function<void()> counting(const QString& name)
    {
        return [this, name] {
            // On another thread QVERIFY returns before the count, so the run is missing from runs
            // as well as marking the test failed.
            QVERIFY(QThread::currentThread() == qApp->thread());
            ++runs[name];
        };
    }

    // The handlers are the context object of each connection, so the connections end with them.
    // The slots point into this Program, which must therefore outlive the handlers.
    void follow(ShortcutHandlers& handlers)
    {
        QObject::connect(&handlers, &ShortcutHandlers::mainWindowRequested, &handlers, counting(u"showMainWindow"_s));
        QObject::connect(&handlers, &ShortcutHandlers::pasteStackToggleRequested, &handlers,
                         counting(u"togglePasteStack"_s));
        QObject::connect(&handlers, &ShortcutHandlers::globalActionRequested, &handlers,
                         counting(u"runGlobalAction"_s));
        QObject::connect(&handlers, &ShortcutHandlers::clipboardReadRequested, &handlers, counting(u"readClipboard"_s));
        // The edge is read when the signal arrives. A show that came before the position changed
        // would be noted with the old edge, so the steps prove the order and not only the final
        // state.
        QObject::connect(&handlers, &ShortcutHandlers::sideWindowShowRequested, &handlers, [this](bool shows) {
            showsSideWindow = shows;
            sideWindowSteps.append(shows ? u"show at "_s + edgeName(settings.preference().position) : u"hide"_s);
        });
        QObject::connect(&handlers, &ShortcutHandlers::captureTextRequested, &handlers, counting(u"captureText"_s));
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
    void pressesFlipTheirSettings_data();
    void pressesFlipTheirSettings();
    void toggleSideWindowAndForcedPasteboardCheck();
    void globalActionRunsOnRelease();
    void positionMovesOneEdgeASecond();
    void positionCycle();

private:
    std::unique_ptr<StoreFixture> m_data;
    std::unique_ptr<GlobalShortcutService> m_shortcuts;
    std::unique_ptr<Program> m_program;
    std::unique_ptr<ShortcutHandlers> m_handlers;
};

// Fresh objects for each test and each data row, so neither recorded combinations nor changed
// settings carry over.
void TestShortcutHandlers::init()
{
    m_data = std::make_unique<StoreFixture>();
    m_shortcuts = std::make_unique<GlobalShortcutService>();
    m_program = std::make_unique<Program>();
    // The clock is a function that looks up now on every call, so moving m_program->now takes
    // effect at the next press.
    m_handlers = std::make_unique<ShortcutHandlers>(*m_shortcuts, NotificationCenter::defaultCenter(),
                                                    m_program->settings, [this] { return m_program->now; });
    // The signals are connected before the shortcuts are registered, so no press can arrive
    // unheard.
    m_program->follow(*m_handlers);
    m_handlers->registerShortcuts();
}

// Undoes init from the users to the used: the handlers work with the shortcut service and the
// settings, so they go first and the data folder goes last. Some tests have already reset the
// handlers or the service, and a second reset of an empty pointer does nothing.
void TestShortcutHandlers::cleanup()
{
    m_handlers.reset();
    m_shortcuts.reset();
    m_program.reset();
    m_data.reset();
}

void TestShortcutHandlers::pressesReachTheirEffects_data()
{
    // The first column is the name a combination is recorded under, the second the name Program
    // counts the effect under. They differ in places: pasteStack is counted as togglePasteStack.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("action");
    QTest::newRow("showMainWindow") << u"showMainWindow"_s << u"showMainWindow"_s;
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
    // Takes the first ten names of the list, one for each digit key, so the list must hold at
    // least ten.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const auto other = Names::all()[i];
        // Recording the tested name again would move it off ctrl+alt+R, and the press below would
        // reach nothing.
        if (other.text() != name)
            QVERIFY(m_shortcuts->setCombination(other, ctrlAlt(keys[i])));
    }

    xdotool({u"key"_s, u"ctrl+alt+r"_s});
    QTRY_COMPARE(m_program->runs[action], 1);
    // Leaves a moment for a wrong second action to arrive before the map is counted.
    QTest::qWait(50);
    // The lookup above has put the expected action into the map, so a size of 1 means that no
    // other action ran.
    QCOMPARE(m_program->runs.size(), std::size_t(1));
}

void TestShortcutHandlers::pressesFlipTheirSettings_data()
{
    using Clipnest::Preference;
    QTest::addColumn<QString>("name");
    // The rows wrap their lambdas in SettingOf because each lambda has a type of its own, while
    // the column takes exactly the declared one.
    QTest::addColumn<SettingOf>("setting");
    QTest::newRow("togglePasteboardObservation")
        << u"togglePasteboardObservation"_s << SettingOf([](const Preference& p) { return p.enablesTracking; });
    QTest::newRow("pinSideWindow") << u"pinSideWindow"_s
                                   << SettingOf([](const Preference& p) { return p.pinSideWindow; });
    QTest::newRow("plainText, never set: the first press turns it on")
        << u"plainText"_s << SettingOf([](const Preference& p) { return p.plainText(); });
}

void TestShortcutHandlers::pressesFlipTheirSettings()
{
    using Clipnest::Preference;
    QFETCH(QString, name);
    QFETCH(SettingOf, setting);
    // A copy, so it keeps the old values while the store changes under the presses.
    const Preference before = m_program->settings.preference();
    QVERIFY(m_shortcuts->setCombination(Platform::ShortcutName(name), ctrlAlt(Qt::Key_F)));

    xdotool({u"key"_s, u"ctrl+alt+f"_s});
    QTRY_COMPARE(setting(m_program->settings.preference()), !setting(before));
    // The second press must bring back the first value, which tells a flip from a shortcut that
    // merely sets the switch.
    xdotool({u"key"_s, u"ctrl+alt+f"_s});
    QTRY_COMPARE(setting(m_program->settings.preference()), setting(before));
    // These presses change the settings record themselves; none of the counted requests goes out.
    QVERIFY(m_program->runs.empty());
}

void TestShortcutHandlers::toggleSideWindowAndForcedPasteboardCheck()
{
    // Works on the same settings record as the handlers, so both sides of the press see one state.
    Clipnest::SideWindowController sideWindow(m_program->settings);
    // In place of the side window's list, which answers the press and, with quick mode off, flips the switch.
    auto sideList = NotificationCenter::defaultCenter().addObserver(
        u"didPressToggleSideWindow"_s, nullptr,
        [&sideWindow](const Platform::Notification&) { sideWindow.setShowsSideWindow(!sideWindow.showsSideWindow()); });
    // The forced check is one tick of the program's poll over the real clipboard and a real store; the poll's
    // timer is not running.
    Clipnest::Database& database = m_data->database;
    const auto pasteboard = Platform::X11Pasteboard::open();
    QVERIFY(pasteboard);
    Clipnest::DetectService detect(*pasteboard, {.plainText = [] { return false; },
                                                 .ignoredItemTypes = [] { return QSet<Clipnest::ItemType>(); }});
    Clipnest::ClipboardManager::Collaborators pollParts = requiredCaptureParts(*pasteboard, detect, database);
    // A fixed answer for the app in front, so the clip's source does not depend on what runs on
    // the desktop.
    pollParts.currentApp = [] {
        return std::optional(Clipnest::ClipboardApp{
            std::nullopt, u"Editor"_s, QUrl(u"file:///usr/share/applications/org.example.Editor.desktop"_s),
            u"org.example.Editor"_s});
    };
    const auto poll = Clipnest::ClipboardManager::create(pollParts).value();
    // Takes in whatever the clipboard holds already, so that only the text offered later counts as
    // new and the store ends with one clip.
    poll->tick(); // the baseline
    // The handlers from init listen to the same shortcut service. If they stayed, a single press
    // would be answered twice, and two flips of the side window would cancel out.
    m_handlers.reset();
    ShortcutHandlers handlers(*m_shortcuts, NotificationCenter::defaultCenter(), m_program->settings);
    m_program->follow(handlers);
    // Comes on top of the counting that follow has connected. The slot refers to poll, which is
    // declared before handlers and so is still there until they are gone.
    connect(&handlers, &ShortcutHandlers::clipboardReadRequested, this, [&poll] { poll->tick(); });
    handlers.registerShortcuts();
    QVERIFY(m_shortcuts->setCombination(Names::toggleSideWindow(), ctrlAlt(Qt::Key_S)));
    QVERIFY(m_shortcuts->setCombination(Names::readClipboard(), ctrlAlt(Qt::Key_R)));

    xdotool({u"key"_s, u"ctrl+alt+s"_s});
    QTRY_VERIFY(sideWindow.showsSideWindow());
    ClipboardPeer otherProgram;
    QVERIFY(otherProgram.offer({}, "copied elsewhere"));
    // Both presses go out in one call, the read first. The side window closing is then the sign
    // that the read before it has been handled as well.
    xdotool({u"key"_s, u"ctrl+alt+r"_s, u"ctrl+alt+s"_s});
    QTRY_VERIFY(!sideWindow.showsSideWindow());
    // The tick hands the clip to the queue; the fetch must wait until it is stored.
    poll->waitForQueue();
    const auto context = database.backgroundContext();
    context->performAndWait([&] {
        const auto clips = context->fetch(Platform::FetchRequest(Clipnest::StoredClip::entityName));
        QVERIFY(clips);
        QCOMPARE(clips->size(), std::size_t(1));
        QCOMPARE(Clipnest::StoredClip::fromObject(clips->front()).string.value_or(QString()), u"copied elsewhere"_s);
    });
}

void TestShortcutHandlers::globalActionRunsOnRelease()
{
    using Clipnest::Preference;
    // Notes what the global action asks for, split by receiver, so that a request to the wrong one
    // shows.
    struct SideWindowAndStack
    {
        QList<Preference::CopyPasteAction> sideWindowActions;
        int stackPastes = 0;
    } target;
    m_handlers.reset(); // one set of handlers on the keys
    // The service from init goes too, before another one takes keys from the same X server.
    m_shortcuts.reset();
    Clipnest::Store& settings = m_program->settings;
    GlobalActionService service(settings);
    connect(&service, &GlobalActionService::pasteFromStackRequested, this, [&] { ++target.stackPastes; });
    connect(&service, &GlobalActionService::sideWindowActionRequested, this,
            [&](Preference::CopyPasteAction action) { target.sideWindowActions.append(action); });
    GlobalShortcutService shortcuts;
    ShortcutHandlers handlers(shortcuts, NotificationCenter::defaultCenter(), settings);
    m_program->follow(handlers);
    // Joins the press to the service, as follow only counts the request. The handlers are declared
    // after the service and so are gone before it.
    connect(&handlers, &ShortcutHandlers::globalActionRequested, this, [&service] { service.run(); });
    handlers.registerShortcuts();
    QVERIFY(shortcuts.setCombination(Names::globalAction(), ctrlAlt(Qt::Key_G)));

    // Context and action never set: paste the side window's selection, once the key is let go.
    xdotool({u"keydown"_s, u"ctrl+alt+g"_s});
    // The combination is held for 300 ms, long enough for an action bound to the press to have
    // run.
    QTest::qWait(300);
    QVERIFY(target.sideWindowActions.isEmpty());
    // Only the letter is let go; Ctrl and Alt are still down, so the release of the key itself is
    // what starts the action.
    xdotool({u"keyup"_s, u"g"_s});
    QTRY_COMPARE(target.sideWindowActions, QList{Preference::CopyPasteAction::paste});
    // Lets go of the modifiers, which would otherwise still be held during the next key presses.
    xdotool({u"keyup"_s, u"ctrl+alt"_s});

    // The service stays the same across these changes, so the new action must be read when it runs
    // and not when it was built.
    settings.update([](Preference& preference) { preference.setGlobalActionTo(Preference::CopyPasteAction::copyRaw); });
    xdotool({u"key"_s, u"ctrl+alt+g"_s});
    QTRY_COMPARE(target.sideWindowActions.size(), 2);
    QCOMPARE(target.sideWindowActions.last(), Preference::CopyPasteAction::copyRaw);

    // The action stays copyRaw and only the context changes. The press now goes to the stack, and
    // the side window's list stays at two.
    settings.update(
        [](Preference& preference) { preference.setGlobalActionContext(Preference::GlobalActionContext::queue); });
    xdotool({u"key"_s, u"ctrl+alt+g"_s});
    QTRY_COMPARE(target.stackPastes, 1);
    QCOMPARE(target.sideWindowActions.size(), 2);
}

void TestShortcutHandlers::positionMovesOneEdgeASecond()
{
    QVERIFY(m_shortcuts->setCombination(Names::toggleSideWindowPosition(), ctrlAlt(Qt::Key_E)));
    // Hidden before the press, shown at the next edge after it.
    xdotool({u"key"_s, u"ctrl+alt+e"_s});
    // The hide and the show come from one press. The position was left, so the show is at right,
    // already with the new edge.
    QTRY_COMPARE(m_program->sideWindowSteps, (QStringList{u"hide"_s, u"show at right"_s}));

    // A second press within the second is dropped.
    m_program->now += 900ms;
    // 900 ms after the accepted press, inside the second.
    xdotool({u"key"_s, u"ctrl+alt+e"_s});
    m_program->now += 200ms;
    // 1100 ms after the accepted press but only 200 after the dropped one. It counts, so the
    // second runs from the last accepted press, and a dropped one does not start it anew.
    xdotool({u"key"_s, u"ctrl+alt+e"_s});
    QTRY_COMPARE(m_program->sideWindowSteps.size(), 4);
    // The show follows its hide after a pause. Waiting past it gives a third pair of steps the
    // time to appear if the dropped press had gone through.
    QTest::qWait(ShortcutHandlers::positionChangePause.count() + 100);
    // The first pair belongs to the first press and is skipped. Top follows right, so the position
    // moved one edge and not two.
    QCOMPARE(m_program->sideWindowSteps.mid(2), (QStringList{u"hide"_s, u"show at top"_s}));

    // Four accepted presses from left come back to it.
    for (const Position expected : {Position::bottom, Position::left}) {
        // More than a second for each press, so neither is dropped. The position is awaited before
        // the next turn, so the clock does not move while a press is still on its way.
        m_program->now += 1100ms;
        xdotool({u"key"_s, u"ctrl+alt+e"_s});
        QTRY_COMPARE(m_program->settings.preference().position, expected);
    }
    // The position changes before the window is shown again, so the last step has to be awaited on
    // its own.
    QTRY_COMPARE(m_program->sideWindowSteps.last(), u"show at left"_s);
    QVERIFY(m_program->showsSideWindow);
}

// The order the presses above walk through, checked without keys or clock: left, right, top,
// bottom and back to left.
void TestShortcutHandlers::positionCycle()
{
    QCOMPARE(Clipnest::nextPosition(Position::left), Position::right);
    QCOMPARE(Clipnest::nextPosition(Position::right), Position::top);
    QCOMPARE(Clipnest::nextPosition(Position::top), Position::bottom);
    QCOMPARE(Clipnest::nextPosition(Position::bottom), Position::left);
}

// Needs a display: the tests press real keys through X and use the real clipboard.
QTEST_MAIN(TestShortcutHandlers)
#include "TestShortcutHandlers.moc"
