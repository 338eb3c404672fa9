// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/settings/ShortcutRecorder.h"
#include "Platform/events/GlobalShortcutService.h"
#include "support/TestDataFolder.h"
#include "support/XUser.h"

#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;
using namespace XUser;
using Clipnest::ShortcutRecorder;
using Platform::GlobalShortcutService;
using Platform::ShortcutName;

// Plays a user at the X server: clicks and keys are sent as real input to a ShortcutRecorder
// working on a GlobalShortcutService. One test records, fires, cancels and clears a shortcut, the
// other tries a combination that another client has grabbed. Real input arrives some time after it
// is sent, so expected changes are waited for.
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
    // Registered before the name has a combination; it must fire once one is recorded.
    shortcuts.onKeyDown(name, [&] { ++fired; });
    ShortcutRecorder recorder(shortcuts, name);
    recorder.show();
    QVERIFY(QTest::qWaitForWindowExposed(&recorder));
    QTest::qWait(100);
    // In screen coordinates, and near the left edge of the recorder.
    const QPoint field = recorder.mapToGlobal(QPoint(20, 10));

    clickAt(field);
    QTRY_VERIFY(recorder.isRecording());
    // Keys without Ctrl, Alt or Super are not a global shortcut; recording goes on.
    xdotool({u"key"_s, u"y"_s, u"shift+y"_s});
    // Nothing is expected to change, so there is no condition to wait for, only time for the keys
    // to arrive.
    QTest::qWait(100);
    QVERIFY(recorder.isRecording());
    xdotool({u"key"_s, u"ctrl+alt+y"_s});
    QTRY_VERIFY(!recorder.isRecording());
    QCOMPARE(shortcuts.combination(name), ctrlAlt(Qt::Key_Y));
    // The press that records the shortcut must not also fire it.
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
    // Still 1: of the three presses of the combination, only the one outside recording fired.
    QCOMPARE(fired, 1);

    auto* clearButton = recorder.findChild<QToolButton*>();
    QVERIFY(clearButton && clearButton->isVisible());
    // Clicks the button's centre with the pointer, as a user would.
    clickAt(clearButton->mapToGlobal(clearButton->rect().center()));
    QTRY_VERIFY(!shortcuts.hasCombination(name));
    QVERIFY(!clearButton->isVisible());
}

void TestShortcutRecorder::refusedCombinationChangesNothing()
{
    TestDataFolder folder;
    GlobalShortcutService shortcuts;
    const ShortcutName name(u"readClipboard"_s);
    // Gives the refusal something to preserve; without it an unchanged name would just be empty.
    QVERIFY(shortcuts.setCombination(name, ctrlAlt(Qt::Key_Q)));

    ForeignKeyGrab other('w');
    // Without the foreign grab there would be nothing to refuse.
    QVERIFY(other.isHeld());

    ShortcutRecorder recorder(shortcuts, name);
    recorder.show();
    QVERIFY(QTest::qWaitForWindowExposed(&recorder));
    QTest::qWait(100);
    clickAt(recorder.mapToGlobal(QPoint(20, 10)));
    QTRY_VERIFY(recorder.isRecording());
    // While we hold the keyboard the other client's grab cannot fire, so the keys reach the recorder.
    xdotool({u"key"_s, u"ctrl+alt+w"_s});
    QTRY_VERIFY(!recorder.isRecording());
    QVERIFY(!recorder.refusal().isEmpty());
    // The refusal ends recording, leaves a message and keeps Ctrl+Alt+Q.
    QCOMPARE(shortcuts.combination(name), ctrlAlt(Qt::Key_Q));
}

QTEST_MAIN(TestShortcutRecorder)
#include "TestShortcutRecorder.moc"
