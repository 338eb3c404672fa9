// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeyEvent.h"

#include <QKeyEvent>

namespace Clipnest
{

using Kind = KeyEvent::Kind;
using Code = KeyEvent::ScanCode;

// Only the position counts: no modifiers are passed in, so Ctrl+Left and plain Left give the same
// event. An empty result tells `fromKeyDown` to go on to its modifier checks.
std::optional<KeyEvent> KeyEvent::fromArrowKey(quint32 scanCode)
{
    switch (scanCode) {
    case Code::left:
        return of(Kind::leftArrow);
    case Code::right:
        return of(Kind::rightArrow);
    case Code::down:
        return of(Kind::downArrow);
    case Code::up:
        return of(Kind::upArrow);
    default:
        return std::nullopt;
    }
}

std::optional<int> KeyEvent::digit(quint32 scanCode)
{
    // The upper bound is exclusive because the 0 key sits right after 9 and would come out as 10.
    // The lower bound also keeps the unsigned subtraction from wrapping. Code 12 gives 12 - 10 + 1
    // = 3.
    if (scanCode >= Code::digit1 && scanCode < Code::digit0)
        return int(scanCode - Code::digit1) + 1;
    return std::nullopt;
}

// Shift changes the result only for C and the digits; Ctrl+Shift+F is still `cmdF`. The typed text
// is not consulted, so an unlisted Ctrl key never starts a search.
std::optional<KeyEvent> KeyEvent::fromCommandKey(quint32 scanCode, Qt::KeyboardModifiers modifiers)
{
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    switch (scanCode) {
    case Code::c:
        return of(shift ? Kind::cmdShiftC : Kind::cmdC);
    case Code::o:
        return of(Kind::cmdO);
    case Code::f:
        return of(Kind::cmdF);
    case Code::i:
        return of(Kind::cmdI);
    case Code::l:
        return of(Kind::cmdL);
    case Code::e:
        return of(Kind::cmdE);
    case Code::leftBracket:
        return of(Kind::leftBracket);
    case Code::rightBracket:
        return of(Kind::rightBracket);
    case Code::comma:
        return of(Kind::cmdComma);
    default:
        break;
    }
    // Digits form a range, so they are tried after the single keys: Ctrl with code 12 becomes
    // `cmdNumber` 3, and with Shift `cmdShiftNumber` 3.
    if (const std::optional<int> n = digit(scanCode))
        return shift ? cmdShiftNumber(*n) : cmdNumber(*n);
    return std::nullopt;
}

std::optional<KeyEvent> KeyEvent::fromShiftKey(quint32 scanCode, const QString& characters)
{
    switch (scanCode) {
    case Code::returnKey:
    case Code::keypadEnter:
        return of(Kind::shiftEnter);
    case Code::space:
        return of(Kind::shiftSpace);
    default:
        // A key that produced no text has nothing to search for, so it yields no command.
        if (characters.isEmpty())
            return std::nullopt;
        return startSearch(characters);
    }
}

std::optional<KeyEvent> KeyEvent::fromPlainKey(quint32 scanCode, const QString& characters)
{
    switch (scanCode) {
    case Code::returnKey:
    case Code::keypadEnter:
        return of(Kind::enter);
    case Code::space:
        return of(Kind::space);
    case Code::escape:
        return of(Kind::esc);
    case Code::backspace:
        return of(Kind::deleteKey);
    case Code::tab:
        return of(Kind::tab);
    default:
        if (characters.isEmpty())
            return std::nullopt;
        return startSearch(characters);
    }
}

std::optional<KeyEvent> KeyEvent::fromKeyDown(quint32 scanCode, Qt::KeyboardModifiers modifiers,
                                              const QString& characters)
{
    // Arrows first whatever is held; Ctrl before Shift, and Shift before the other modifiers, so Ctrl+Shift
    // keys are commands and Super+Shift or Alt+Shift keys still type into the search.
    if (std::optional<KeyEvent> arrow = fromArrowKey(scanCode))
        return arrow;
    if (modifiers.testFlag(Qt::ControlModifier))
        return fromCommandKey(scanCode, modifiers);
    if (modifiers.testFlag(Qt::ShiftModifier))
        return fromShiftKey(scanCode, characters);
    // Reached only without Ctrl and Shift. Returning here keeps Alt or Super combinations out of
    // `fromPlainKey`, where Alt+Space would count as `space`.
    if (modifiers & (Qt::AltModifier | Qt::MetaModifier))
        return std::nullopt;
    return fromPlainKey(scanCode, characters);
}

std::optional<KeyEvent> KeyEvent::fromKeyDown(const QKeyEvent& event)
{
    // The native scan code gives the position, while `text()` carries what the layout typed, used
    // only for searches.
    return fromKeyDown(event.nativeScanCode(), event.modifiers(), event.text());
}

} // namespace Clipnest
