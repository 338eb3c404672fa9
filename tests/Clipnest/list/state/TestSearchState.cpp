// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/list/SearchState.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest;
using Kind = KeyEvent::Kind;

// Checks how the search field shares its keys with the list, and where the caret goes when a
// search begins. KeyEvent is made a metatype so that it can travel through the test tables. Each
// table row is a case: the key test hands an event straight to handleKeyDown() and compares what
// is forwarded, when, and whether the field keeps the focus. The caret test needs no window, as it
// only looks at the selection and position within a field.
Q_DECLARE_METATYPE(KeyEvent)

class TestSearchState : public QObject
{
    Q_OBJECT

private slots:
    void forwardsTheListsKeys_data();
    void forwardsTheListsKeys();
    void leavesTheCaretAfterOneSelectedCharacter_data();
    void leavesTheCaretAfterOneSelectedCharacter();
};

void TestSearchState::forwardsTheListsKeys_data()
{
    QTest::addColumn<KeyEvent>("event");
    // "atOnce" means forwarded before handleKeyDown() returns, and "later" means forwarded by the
    // time the event loop has run. A key sent at once still counts as sent later, so the first
    // implies the second.
    QTest::addColumn<bool>("atOnce");
    QTest::addColumn<bool>("later");
    // Taken from the field: the window's own key handling must not see it as well.
    QTest::addColumn<bool>("taken");
    QTest::newRow("Ctrl+2 at once") << KeyEvent::cmdNumber(2) << true << true << true;
    QTest::newRow("Ctrl+Shift+2 at once") << KeyEvent::cmdShiftNumber(2) << true << true << true;
    // The copy keys are forwarded and yet reported as not taken, so the field gets to handle them
    // too.
    QTest::newRow("Ctrl+C at once") << KeyEvent::of(Kind::cmdC) << true << true << false;
    QTest::newRow("Ctrl+Shift+C at once") << KeyEvent::of(Kind::cmdShiftC) << true << true << false;
    QTest::newRow("Return after the field let go") << KeyEvent::of(Kind::enter) << false << true << true;
    QTest::newRow("Shift+Return after the field let go") << KeyEvent::of(Kind::shiftEnter) << false << true << true;
    QTest::newRow("down after the field let go") << KeyEvent::of(Kind::downArrow) << false << true << true;
    QTest::newRow("up after the field let go") << KeyEvent::of(Kind::upArrow) << false << true << true;
    QTest::newRow("left stays in the field") << KeyEvent::of(Kind::leftArrow) << false << false << false;
    QTest::newRow("Tab stays in the field") << KeyEvent::of(Kind::tab) << false << false << false;
    QTest::newRow("Escape stays in the field") << KeyEvent::of(Kind::esc) << false << false << false;
    QTest::newRow("Space stays in the field") << KeyEvent::of(Kind::space) << false << false << false;
    QTest::newRow("Ctrl+F stays in the field") << KeyEvent::of(Kind::cmdF) << false << false << false;
    QTest::newRow("typing stays in the field") << KeyEvent::startSearch(u"a"_s) << false << false << false;
}

void TestSearchState::forwardsTheListsKeys()
{
    QFETCH(KeyEvent, event);
    QFETCH(bool, atOnce);
    QFETCH(bool, later);
    QFETCH(bool, taken);

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit(&window);
    auto* list = new QLineEdit(&window); // something else that can hold the focus
    layout->addWidget(field);
    layout->addWidget(list);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    // The field must really have the focus first, or the check that it lost it would pass without
    // the state doing anything.
    QTRY_VERIFY(field->hasFocus());

    SearchState state;
    state.setTextField(field);
    QList<KeyEvent> received;
    bool focusedWhenReceived = true;
    // The focus is noted inside the slot, because afterwards it could no longer be told whether
    // the field let go before or after the key was forwarded.
    QObject::connect(&state, &SearchState::keyForwarded, &state, [&](const KeyEvent& forwarded) {
        received.append(forwarded);
        focusedWhenReceived = field->hasFocus();
    });
    QCOMPARE(state.handleKeyDown(event), taken);
    QCOMPARE(received.size(), atOnce ? 1 : 0);
    // Keys that wait for the field to let go are sent from the event loop, which runs only during
    // this wait.
    QTest::qWait(50);
    QCOMPARE(received.size(), later ? 1 : 0);
    if (later)
        QCOMPARE(received.front(), event);
    // Only the keys that move to the list take the focus from the field, before the list acts.
    const bool leaves = later && !atOnce;
    // Return has later true and atOnce false, so the field must have lost the focus. Ctrl+2 is
    // sent at once and Tab not at all, and both leave the focus where it was.
    QCOMPARE(field->hasFocus(), !leaves);
    if (leaves)
        QVERIFY(!focusedWhenReceived);
}

void TestSearchState::leavesTheCaretAfterOneSelectedCharacter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("selectAll");
    QTest::addColumn<bool>("moved");
    QTest::newRow("one selected letter") << u"a"_s << true << true;
    // This emoji is a thumb plus a skin tone, four UTF-16 units that read as one character. A
    // check for a text length of one would miss it.
    QTest::newRow("one selected emoji") << u"👍🏽"_s << true << true;
    QTest::newRow("two letters") << u"ab"_s << true << false;
    QTest::newRow("one letter, nothing selected") << u"a"_s << false << false;
}

void TestSearchState::leavesTheCaretAfterOneSelectedCharacter()
{
    QFETCH(QString, text);
    QFETCH(bool, selectAll);
    QFETCH(bool, moved);
    QLineEdit field;
    field.setText(text);
    field.setCursorPosition(0);
    // selectAll() also puts the caret at the end, so in these rows the selection, more than the
    // position, shows whether moveCursorToEnd() did its work.
    if (selectAll)
        field.selectAll();
    SearchState state;
    state.moveCursorToEnd(); // no field yet: nothing
    state.setTextField(&field);
    state.moveCursorToEnd();
    // For "a" the selection must be gone, so that the next letter typed follows it and doesn't
    // replace it. For "ab" the selection stays, as more than one character is selected.
    QCOMPARE(field.hasSelectedText(), selectAll && !moved);
    if (moved)
        QCOMPARE(field.cursorPosition(), static_cast<int>(text.size()));
    QCOMPARE(field.text(), text);
}

QTEST_MAIN(TestSearchState)
#include "TestSearchState.moc"
