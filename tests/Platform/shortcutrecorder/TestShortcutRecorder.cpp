// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/events/GlobalShortcutService.h"
#include "Platform/shortcutrecorder/ShortcutRecorder.h"
#include "support/TestDataFolder.h"

#include <QCursor>
#include <QProcess>
#include <QTest>
#include <QToolButton>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

using namespace Qt::Literals::StringLiterals;
using Platform::GlobalShortcutService;
using Platform::ShortcutName;
using Platform::ShortcutRecorder;

namespace
{

// execute() blocks until the tool has exited, so the input has been sent by the time this returns.
// What the widgets make of it still needs an event loop, hence the QTRY checks after the calls.
void xdotool(const QStringList& arguments)
{
    QCOMPARE(QProcess::execute(u"xdotool"_s, arguments), 0);
}

// xdotool's --sync waits forever for a move to where the pointer already is, so wait for the pointer here.
void clickAt(QPoint point)
{
    xdotool({u"mousemove"_s, QString::number(point.x()), QString::number(point.y())});
    QTRY_COMPARE(QCursor::pos(), point);
    xdotool({u"click"_s, u"1"_s});
}

constexpr QKeyCombination ctrlAlt(Qt::Key key)
{
    return QKeyCombination(Qt::ControlModifier | Qt::AltModifier, key);
}

} // namespace

class TestShortcutRecorder : public QObject
{
    Q_OBJECT

private slots:
    void recordsShowsAndClears();
    void refusedCombinationChangesNothing();
};

void TestShortcutRecorder::recordsShowsAndClears()
{
    TestDataFolder folder;
    GlobalShortcutService shortcuts;
    const ShortcutName name(u"captureText"_s);
    int fired = 0;
    shortcuts.onKeyDown(name, [&] { ++fired; });
    ShortcutRecorder recorder(shortcuts, name);
    recorder.show();
    QVERIFY(QTest::qWaitForWindowExposed(&recorder));
    QTest::qWait(100);
    // Taken only after the window is exposed and has had time to settle, since a window that moved
    // later would make the clicks miss.
    const QPoint field = recorder.mapToGlobal(QPoint(20, 10));

    clickAt(field);
    QTRY_VERIFY(recorder.isRecording());
    // Keys without Ctrl, Alt or Super are not a global shortcut; recording goes on.
    xdotool({u"key"_s, u"y"_s, u"shift+y"_s});
    // Recording is already on before the keys are sent, so checking at once would pass even if
    // they were about to end it. The wait gives them time to arrive.
    QTest::qWait(100);
    QVERIFY(recorder.isRecording());
    xdotool({u"key"_s, u"ctrl+alt+y"_s});
    QTRY_VERIFY(!recorder.isRecording());
    QCOMPARE(shortcuts.combination(name), ctrlAlt(Qt::Key_Y));
    // The press that sets the combination must not also trigger it.
    QCOMPARE(fired, 0);

    // Live at once, without a restart.
    xdotool({u"key"_s, u"ctrl+alt+y"_s});
    QTRY_COMPARE(fired, 1);

    // While recording, the live combination is recorded, not fired; Escape keeps what was there.
    clickAt(field);
    QTRY_VERIFY(recorder.isRecording());
    xdotool({u"key"_s, u"ctrl+alt+y"_s});
    QTRY_VERIFY(!recorder.isRecording());
    clickAt(field);
    QTRY_VERIFY(recorder.isRecording());
    xdotool({u"key"_s, u"Escape"_s});
    QTRY_VERIFY(!recorder.isRecording());
    QCOMPARE(shortcuts.combination(name), ctrlAlt(Qt::Key_Y));
    // Still 1 from the single press outside recording; the press that was recorded again has added
    // nothing.
    QCOMPARE(fired, 1);

    // The button is expected to be visible only while there is a combination to clear, so it is
    // checked before the click and again after it.
    auto* clearButton = recorder.findChild<QToolButton*>();
    QVERIFY(clearButton && clearButton->isVisible());
    clickAt(clearButton->mapToGlobal(clearButton->rect().center()));
    QTRY_VERIFY(!shortcuts.hasCombination(name));
    QVERIFY(!clearButton->isVisible());
}

void TestShortcutRecorder::refusedCombinationChangesNothing()
{
    TestDataFolder folder;
    GlobalShortcutService shortcuts;
    const ShortcutName name(u"readClipboard"_s);
    // Gives the refused attempt something to leave untouched; the last comparison expects exactly
    // this combination.
    QVERIFY(shortcuts.setCombination(name, ctrlAlt(Qt::Key_Q)));

    // Another X client holds Ctrl+Alt+W.
    xcb_connection_t* other = xcb_connect(nullptr, nullptr);
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(other);
    // X grabs keys by keycode, not by symbol, so the code for 'w' is looked up in the server's
    // current keyboard mapping. The returned list is allocated for the caller, who has to free it.
    xcb_keycode_t* keycodes = xcb_key_symbols_get_keycode(symbols, 'w');
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
    // The checked request waits for the server's reply, so the grab is known to be in place before
    // the recorder tries the same keys. A null error means it was granted.
    xcb_generic_error_t* error =
        xcb_request_check(other, xcb_grab_key_checked(other, 1, root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1,
                                                      keycodes[0], XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    free(keycodes);
    xcb_key_symbols_free(symbols);
    QVERIFY(!error);

    ShortcutRecorder recorder(shortcuts, name);
    recorder.show();
    QVERIFY(QTest::qWaitForWindowExposed(&recorder));
    QTest::qWait(100);
    clickAt(recorder.mapToGlobal(QPoint(20, 10)));
    QTRY_VERIFY(recorder.isRecording());
    // While we hold the keyboard the other client's grab cannot fire, so the keys reach the recorder.
    xdotool({u"key"_s, u"ctrl+alt+w"_s});
    QTRY_VERIFY(!recorder.isRecording());
    // The refusal shows in two ways: the recorder has a text to report, and the service still
    // holds Ctrl+Alt+Q.
    QVERIFY(!recorder.refusal().isEmpty());
    QCOMPARE(shortcuts.combination(name), ctrlAlt(Qt::Key_Q));
    // The server drops a client's grabs when its connection closes, so this one has to stay open
    // until the checks are done.
    xcb_disconnect(other);
}

QTEST_MAIN(TestShortcutRecorder)
#include "TestShortcutRecorder.moc"
