// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/list/KeyEvent.h"

#include <QKeyEvent>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest;
using Kind = KeyEvent::Kind;

// Lets the test table hold an optional event as a column and QFETCH read it back.
Q_DECLARE_METATYPE(std::optional<KeyEvent>)

namespace
{

// X11 key codes of the standard PC keyboard, written out so the table checks the mapping's constants too.
constexpr quint32 keyA = 38, keyC = 54, keyO = 32, keyF = 41, keyI = 31, keyL = 46, keyE = 26, key3 = 12, key1 = 10,
                  key9 = 18, key0 = 19, keyReturn = 36, keyKpEnter = 104, keySpace = 65, keyEscape = 9,
                  keyBackspace = 22, keyTab = 23, keyUp = 111, keyDown = 116, keyLeft = 113, keyRight = 114,
                  keyBracketLeft = 34, keyBracketRight = 35, keyComma = 59, keyF5 = 71;

constexpr Qt::KeyboardModifiers none{};
// Ctrl plays the part of the command key here: the kinds whose names begin with cmd are reached
// with it.
constexpr Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers shift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers alt = Qt::AltModifier;
// Qt's name for the Super key on X11 is Meta.
constexpr Qt::KeyboardModifiers super = Qt::MetaModifier;

// Wraps a plain kind in an optional, the type that `fromKeyDown` returns and that the table's last
// column holds.
std::optional<KeyEvent> of(Kind kind)
{
    return KeyEvent::of(kind);
}

} // namespace

// Pins down how a key press turns into a KeyEvent. A table feeds scan code, modifiers and text to
// `fromKeyDown` and compares the result, where an empty optional means the key is ignored. The
// other tests cover the overload that takes a QKeyEvent, the equality on which these comparisons
// rest, and the extra events that KeyHandler sends when modifiers change.
class TestKeyEvent : public QObject
{
    Q_OBJECT

private slots:
    void mapsKeysByPosition_data();
    void mapsKeysByPosition();
    void readsTheQtKeyEvent();
    void equalityComparesPayloads();
    void handlerSendsModifierChangesOnlyOnceItHasAClosure();
};

// Rows that look alike differ in one input on purpose, so each pair marks a border between a
// command, typed text and nothing.
void TestKeyEvent::mapsKeysByPosition_data()
{
    // Qt Test checks the type of each streamed value against its column at run time. That is why
    // the expected events are wrapped in `std::optional` and a single modifier is converted to the
    // flags type.
    QTest::addColumn<quint32>("scanCode");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<KeyEvent>>("expected");

    QTest::newRow("a types into the search") << keyA << none << u"a"_s << std::optional(KeyEvent::startSearch(u"a"_s));
    QTest::newRow("Shift+A types the capital")
        << keyA << shift << u"A"_s << std::optional(KeyEvent::startSearch(u"A"_s));
    // For typing the text wins over the position: the key is the one for a, but q goes into the
    // search.
    QTest::newRow("a foreign layout's letter on the a key")
        << keyA << none << u"q"_s << std::optional(KeyEvent::startSearch(u"q"_s));
    QTest::newRow("Ctrl+1") << key1 << ctrl << u"1"_s << std::optional(KeyEvent::cmdNumber(1));
    QTest::newRow("Ctrl+9") << key9 << ctrl << u"9"_s << std::optional(KeyEvent::cmdNumber(9));
    // The digit comes from the position, as the text is "#" here. Codes 10 to 18 are the digits 1
    // to 9, so 12 gives 3; 0 has code 19 and names no clip.
    QTest::newRow("Ctrl+Shift+3") << key3 << ctrlShift << u"#"_s << std::optional(KeyEvent::cmdShiftNumber(3));
    QTest::newRow("Ctrl+0 is nothing") << key0 << ctrl << u"0"_s << std::optional<KeyEvent>();
    QTest::newRow("Ctrl+Shift+0 is nothing") << key0 << ctrlShift << u")"_s << std::optional<KeyEvent>();
    QTest::newRow("up") << keyUp << none << QString() << of(Kind::upArrow);
    QTest::newRow("down") << keyDown << none << QString() << of(Kind::downArrow);
    QTest::newRow("left") << keyLeft << none << QString() << of(Kind::leftArrow);
    QTest::newRow("right") << keyRight << none << QString() << of(Kind::rightArrow);
    // The arrows keep their meaning under Ctrl, Shift and Super, unlike the letter keys further
    // down.
    QTest::newRow("Ctrl+Up is still up") << keyUp << ctrl << QString() << of(Kind::upArrow);
    QTest::newRow("Shift+Left is still left") << keyLeft << shift << QString() << of(Kind::leftArrow);
    QTest::newRow("Super+Down is still down") << keyDown << super << QString() << of(Kind::downArrow);
    QTest::newRow("space") << keySpace << none << u" "_s << of(Kind::space);
    QTest::newRow("Shift+Space") << keySpace << shift << u" "_s << of(Kind::shiftSpace);
    QTest::newRow("Backspace deletes") << keyBackspace << none << u"\b"_s << of(Kind::deleteKey);
    // Ctrl+C arrives with the control character \x03 as its text. The command must be recognised
    // before the text is considered, or that character would start a search.
    QTest::newRow("Ctrl+C") << keyC << ctrl << u"\x03"_s << of(Kind::cmdC);
    QTest::newRow("Ctrl+Shift+C") << keyC << ctrlShift << u"\x03"_s << of(Kind::cmdShiftC);
    // An additional Alt does not spoil a Ctrl command, although Alt with a bare letter gives
    // nothing.
    QTest::newRow("Ctrl+Alt+C is Ctrl+C") << keyC << (ctrl | alt) << QString() << of(Kind::cmdC);
    QTest::newRow("Escape") << keyEscape << none << u"\x1b"_s << of(Kind::esc);
    // Only a plain Escape is the command. With Shift the key falls through to typing, and its text
    // is not empty, so even a control character starts a search.
    QTest::newRow("Shift+Escape types") << keyEscape << shift << u"\x1b"_s
                                        << std::optional(KeyEvent::startSearch(u"\x1b"_s));
    QTest::newRow("Return") << keyReturn << none << u"\r"_s << of(Kind::enter);
    // Qt marks keypad keys with a modifier of their own, which must not keep Enter from being
    // recognised.
    QTest::newRow("keypad Enter") << keyKpEnter << Qt::KeyboardModifiers(Qt::KeypadModifier) << u"\r"_s
                                  << of(Kind::enter);
    QTest::newRow("Shift+Return") << keyReturn << shift << u"\r"_s << of(Kind::shiftEnter);
    QTest::newRow("Shift+keypad Enter") << keyKpEnter << shift << u"\r"_s << of(Kind::shiftEnter);
    QTest::newRow("Ctrl+F") << keyF << ctrl << QString() << of(Kind::cmdF);
    QTest::newRow("Ctrl+[") << keyBracketLeft << ctrl << QString() << of(Kind::leftBracket);
    QTest::newRow("Ctrl+]") << keyBracketRight << ctrl << QString() << of(Kind::rightBracket);
    QTest::newRow("Tab") << keyTab << none << u"\t"_s << of(Kind::tab);
    QTest::newRow("Shift+Tab types its text")
        << keyTab << shift << u"\t"_s << std::optional(KeyEvent::startSearch(u"\t"_s));
    // The same key as in the row above; the empty text alone turns the result from a search into
    // nothing.
    QTest::newRow("Shift+Tab without text is nothing") << keyTab << shift << QString() << std::optional<KeyEvent>();
    QTest::newRow("Ctrl+O") << keyO << ctrl << QString() << of(Kind::cmdO);
    // Shift makes no difference for O, whereas it selects another command for C.
    QTest::newRow("Ctrl+Shift+O is Ctrl+O") << keyO << ctrlShift << QString() << of(Kind::cmdO);
    QTest::newRow("Ctrl+comma") << keyComma << ctrl << QString() << of(Kind::cmdComma);
    QTest::newRow("Ctrl+I") << keyI << ctrl << QString() << of(Kind::cmdI);
    QTest::newRow("Ctrl+E") << keyE << ctrl << QString() << of(Kind::cmdE);
    QTest::newRow("Ctrl+L") << keyL << ctrl << QString() << of(Kind::cmdL);
    // A letter without a command of its own. No text comes with it, so there is nothing to type
    // either.
    QTest::newRow("Ctrl+A is no command") << keyA << ctrl << QString() << std::optional<KeyEvent>();
    // Text is present, yet Alt alone keeps it from being typed; the next row asks the same of
    // Super.
    QTest::newRow("Alt+A is nothing") << keyA << alt << u"a"_s << std::optional<KeyEvent>();
    QTest::newRow("Super+A is nothing") << keyA << super << u"a"_s << std::optional<KeyEvent>();
    // Adding Shift to Super lets the text through again, in contrast to the row above.
    QTest::newRow("Super+Shift+A types") << keyA << (super | shift) << u"A"_s
                                         << std::optional(KeyEvent::startSearch(u"A"_s));
    QTest::newRow("Alt+Return is nothing") << keyReturn << alt << u"\r"_s << std::optional<KeyEvent>();
    QTest::newRow("a key without text is nothing") << keyF5 << none << QString() << std::optional<KeyEvent>();
}

void TestKeyEvent::mapsKeysByPosition()
{
    QFETCH(quint32, scanCode);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, text);
    QFETCH(std::optional<KeyEvent>, expected);
    // Two empty optionals compare equal, which is how the rows that expect nothing pass.
    QCOMPARE(KeyEvent::fromKeyDown(scanCode, modifiers, text), expected);
}

void TestKeyEvent::readsTheQtKeyEvent()
{
    // The key position, not the key's symbol: a layout with another letter on the C key still copies.
    const QKeyEvent copy(QEvent::KeyPress, Qt::Key_J, Qt::ControlModifier, keyC, 0, 0, u"j"_s);
    // The symbol and the text both say J, but the scan code is that of the C key, and the position
    // decides for commands.
    QCOMPARE(KeyEvent::fromKeyDown(copy), of(Kind::cmdC));
    const QKeyEvent typed(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, keyA, 0, 0, u"a"_s);
    // Here the text is what counts: it becomes the payload of the search.
    QCOMPARE(KeyEvent::fromKeyDown(typed), std::optional(KeyEvent::startSearch(u"a"_s)));
}

// The table proves little unless unequal events really differ: same kind with another payload, and
// same number with another kind.
void TestKeyEvent::equalityComparesPayloads()
{
    QCOMPARE_NE(KeyEvent::startSearch(u"a"_s), KeyEvent::startSearch(u"b"_s));
    QCOMPARE(KeyEvent::startSearch(u"a"_s), KeyEvent::startSearch(u"a"_s));
    QCOMPARE_NE(KeyEvent::cmdNumber(1), KeyEvent::cmdShiftNumber(1));
    QCOMPARE_NE(KeyEvent::flagsChange(Qt::ControlModifier), KeyEvent::flagsChange(Qt::NoModifier));
}

void TestKeyEvent::handlerSendsModifierChangesOnlyOnceItHasAClosure()
{
    KeyHandler handler;
    handler.sendFlagsChange(Qt::ControlModifier); // not shown yet: dropped
    QList<KeyEvent> received;
    // Collects by reference, so `received` has to live as long as the handler may send.
    handler.onEvent = [&](const KeyEvent& event) { received.append(event); };
    handler.sendFlagsChange(Qt::ControlModifier);
    handler.sendFlagsChange(Qt::ShiftModifier);
    // Each change sends two events: the modifiers themselves, then whether Ctrl is among them.
    // Ctrl gives holdCmd and Shift alone gives notHoldCmd. Four events and not six, because the
    // change sent before the closure was set is dropped, not kept for later.
    const QList<KeyEvent> expected{KeyEvent::flagsChange(Qt::ControlModifier), KeyEvent::of(Kind::holdCmd),
                                   KeyEvent::flagsChange(Qt::ShiftModifier), KeyEvent::of(Kind::notHoldCmd)};
    QCOMPARE(received, expected);
}

// The key events are built by hand and passed directly, so no display or GUI application is
// needed.
QTEST_GUILESS_MAIN(TestKeyEvent)
#include "TestKeyEvent.moc"
