// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/base/Paths.h"
#include "Platform/events/GlobalShortcutService.h"
#include "support/TestDataFolder.h"
#include "support/XUser.h"

#include <QGuiApplication>
#include <QSettings>
#include <QTest>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

using namespace Qt::Literals::StringLiterals;
using namespace XUser;
using Platform::GlobalShortcutService;
using Platform::ShortcutError;
using Platform::ShortcutName;

namespace
{

// Sends real key presses through the X server to a GlobalShortcutService and counts what its
// handlers hear. A test registers handlers with count(), records a combination, has xdotool press
// keys, and lets the QTRY macros run the event loop until the counter moves. Each test makes its
// TestDataFolder before its service, so the service is destroyed first and the folder outlasts it.
struct Counter
{
    int keyDown = 0;
    int keyUp = 0;
};

// The handlers keep a reference to the counter, so it has to be alive whenever the service
// delivers an event. Handlers are registered separately from the combination, so a name without
// one can have them too.
void count(GlobalShortcutService& service, const ShortcutName& name, Counter& counter)
{
    service.onKeyDown(name, [&counter] { ++counter.keyDown; });
    service.onKeyUp(name, [&counter] { ++counter.keyUp; });
}

} // namespace

class TestGlobalShortcutService : public QObject
{
    Q_OBJECT

private slots:
    void firesOnlyRecordedCombinations();
    void firesWithLocksOn_data();
    void firesWithLocksOn();
    void keyUpWaitsForTheRelease();
    void firesAgainAfterAMissedRelease();
    void refusesTakenCombinations();
    void combinationsSurviveARestart();
};

void TestGlobalShortcutService::firesOnlyRecordedCombinations()
{
    TestDataFolder folder;
    GlobalShortcutService service;
    const ShortcutName recorded(u"readClipboard"_s);
    const ShortcutName unrecorded(u"captureText"_s);
    const ShortcutName cleared(u"plainText"_s);
    Counter recordedCount, unrecordedCount, clearedCount;
    count(service, recorded, recordedCount);
    count(service, unrecorded, unrecordedCount);
    count(service, cleared, clearedCount);
    QVERIFY(service.setCombination(recorded, ctrlAlt(Qt::Key_K)));
    QVERIFY(service.setCombination(cleared, ctrlAlt(Qt::Key_J)));
    // This name had a working combination a line earlier, so a press of J that still counted would
    // show that clearing leaves the key active.
    service.clearCombination(cleared);

    QVERIFY(!service.hasCombination(unrecorded));
    QVERIFY(!service.hasCombination(cleared));
    QCOMPARE(service.combination(recorded), ctrlAlt(Qt::Key_K));
    // J goes out before K. Once K's release has been counted, a wrongly kept J would have been
    // counted as well, so the zero below needs no wait of its own.
    xdotool({u"key"_s, u"ctrl+alt+j"_s, u"ctrl+alt+k"_s});
    QTRY_COMPARE(recordedCount.keyUp, 1);
    QCOMPARE(recordedCount.keyDown, 1);
    QCOMPARE(unrecordedCount.keyDown + clearedCount.keyDown, 0);

    // Modifiers count: the bare key, or the key with one more modifier, is not the combination.
    xdotool({u"key"_s, u"k"_s, u"ctrl+alt+shift+k"_s, u"ctrl+alt+k"_s});
    // Three presses are sent but the total rises only from 1 to 2. The exact combination comes
    // last, so a false match on either of the first two would already show in keyDown.
    QTRY_COMPARE(recordedCount.keyUp, 2);
    QCOMPARE(recordedCount.keyDown, 2);
}

void TestGlobalShortcutService::firesWithLocksOn_data()
{
    QTest::addColumn<QString>("lockKey");
    QTest::newRow("NumLock on") << u"Num_Lock"_s;
    QTest::newRow("CapsLock on") << u"Caps_Lock"_s;
}

void TestGlobalShortcutService::firesWithLocksOn()
{
    QFETCH(QString, lockKey);
    TestDataFolder folder;
    GlobalShortcutService service;
    const ShortcutName name(u"toggleSideWindow"_s);
    Counter counter;
    count(service, name, counter);
    QVERIFY(service.setCombination(name, QKeyCombination(Qt::MetaModifier | Qt::ShiftModifier, Qt::Key_F5)));

    // X reports NumLock and CapsLock as modifiers, and a key grab matches modifiers exactly, so a
    // grab for the bare combination would miss these presses. The lock key is sent again at the
    // end to leave the lock off for later tests.
    xdotool({u"key"_s, lockKey, u"super+shift+F5"_s, lockKey});
    QTRY_COMPARE(counter.keyUp, 1);
    QCOMPARE(counter.keyDown, 1);
}

void TestGlobalShortcutService::keyUpWaitsForTheRelease()
{
    TestDataFolder folder;
    GlobalShortcutService service;
    const ShortcutName name(u"globalAction"_s);
    Counter counter;
    count(service, name, counter);
    QVERIFY(service.setCombination(name, ctrlAlt(Qt::Key_U)));

    xdotool({u"keydown"_s, u"ctrl+alt+u"_s});
    QTRY_COMPARE(counter.keyDown, 1);
    // Held past the server's auto-repeat delay: repeats neither press again nor release early.
    QTest::qWait(900);
    QCOMPARE(counter.keyDown, 1);
    QCOMPARE(counter.keyUp, 0);
    // Only U is let go while Ctrl and Alt stay down: the release of the key itself ends the
    // combination.
    xdotool({u"keyup"_s, u"u"_s});
    QTRY_COMPARE(counter.keyUp, 1);
    // The modifiers must not stay pressed, or the next test's keys would arrive with Ctrl and Alt
    // added.
    xdotool({u"keyup"_s, u"ctrl+alt"_s});
    QCOMPARE(counter.keyDown, 1);
}

void TestGlobalShortcutService::firesAgainAfterAMissedRelease()
{
    TestDataFolder folder;
    GlobalShortcutService service;
    const ShortcutName name(u"captureText"_s);
    Counter counter;
    count(service, name, counter);
    // Giving the keyboard back while the combination is held, as a closing keyboard-grabbing window of
    // ours does, sends its release to another client.
    xcb_connection_t* connection = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    // This handler joins the one from count() rather than replacing it, as the counter still has
    // to reach 1 below.
    service.onKeyDown(name, [connection] {
        // xcb only queues the ungrab. Waiting for the reply to a later request makes sure that the
        // server has carried it out before the handler returns, and so before the test sends the
        // release.
        xcb_ungrab_keyboard(connection, XCB_CURRENT_TIME);
        free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr)); // round trip
    });
    QVERIFY(service.setCombination(name, ctrlAlt(Qt::Key_Y)));

    xdotool({u"keydown"_s, u"ctrl+alt+y"_s});
    QTRY_COMPARE(counter.keyDown, 1);
    xdotool({u"keyup"_s, u"y"_s, u"keyup"_s, u"ctrl+alt"_s});
    xdotool({u"key"_s, u"ctrl+alt+y"_s});
    // Two presses but one release are heard. A service that still held the combination for pressed
    // would take the second press for a repeat and stay at 1.
    QTRY_COMPARE(counter.keyDown, 2);
    QTRY_COMPARE(counter.keyUp, 1);
}

void TestGlobalShortcutService::refusesTakenCombinations()
{
    TestDataFolder folder;
    GlobalShortcutService service;
    const ShortcutName first(u"pasteStack"_s);
    const ShortcutName second(u"showMainWindow"_s);

    ForeignKeyGrab other('t');
    // Without a grab that is really held, the refusal below would prove nothing.
    QVERIFY(other.isHeld());

    QCOMPARE(service.setCombination(first, ctrlAlt(Qt::Key_T)), tl::unexpected(ShortcutError::takenByAnotherProgram));
    QVERIFY(!service.hasCombination(first));

    QVERIFY(service.setCombination(first, ctrlAlt(Qt::Key_G)));
    QCOMPARE(service.setCombination(second, ctrlAlt(Qt::Key_G)), tl::unexpected(ShortcutError::usedByAnotherShortcut));
    // A refused combination leaves the shortcut without one, and first keeps Ctrl+Alt+G.
    QVERIFY(!service.hasCombination(second));
    QCOMPARE(service.setCombination(second, QKeyCombination(Qt::ControlModifier, Qt::Key_unknown)),
             tl::unexpected(ShortcutError::unsupportedKey));

    // Once the other program lets go, the combination can be recorded.
    other.release();
    // QTRY_VERIFY calls setCombination() again until it succeeds, which allows for the server
    // handling the other program's release a little later.
    QTRY_VERIFY(service.setCombination(second, ctrlAlt(Qt::Key_T)).has_value());
}

void TestGlobalShortcutService::combinationsSurviveARestart()
{
    TestDataFolder folder;
    const ShortcutName name(u"pinSideWindow"_s);
    {
        // The inner block destroys this service, so what the later one knows can only come from
        // storage.
        GlobalShortcutService service;
        QVERIFY(service.setCombination(name, ctrlAlt(Qt::Key_P)));
    }
    {
        // A hand-edited value that is no combination is as good as none, and breaks nothing else.
        QSettings settings(Platform::Paths::configDir() + u"/shortcuts.ini"_s, QSettings::IniFormat);
        // QSettings writes its changes out at the latest when it is destroyed at the end of this
        // block, before the next service is made.
        settings.setValue(u"captureText"_s, u"Ctrl+Alt+Nonsense+"_s);
    }
    GlobalShortcutService service;
    Counter counter;
    count(service, name, counter);
    QCOMPARE(service.combination(name), ctrlAlt(Qt::Key_P));
    QVERIFY(!service.hasCombination(ShortcutName(u"captureText"_s)));
    // No setCombination() was called on this service: a stored combination has to work from
    // construction on.
    xdotool({u"key"_s, u"ctrl+alt+p"_s});
    QTRY_COMPARE(counter.keyUp, 1);
}

// QTEST_MAIN creates the GUI application whose X11 connection one of the tests borrows.
QTEST_MAIN(TestGlobalShortcutService)
#include "TestGlobalShortcutService.moc"
