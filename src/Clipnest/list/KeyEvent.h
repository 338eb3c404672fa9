// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <Qt>

#include <functional>
#include <optional>

class QKeyEvent;

namespace Clipnest
{

/// One key command of a clip window, as the window's key mapping makes it from a key press or a modifier
/// change; the list state decides what it means there. A plain value.
///
/// Keys are told apart by their physical position (the X11 key code of the standard PC layout), so a layout
/// that puts other characters on a key still gives that key's command. Ctrl plays the part of the command key,
/// Alt the option key and Super the control key.
struct KeyEvent
{
    enum class Kind
    {
        startSearch,
        cmdNumber,
        cmdShiftNumber,
        flagsChange,
        upArrow,
        downArrow,
        leftArrow,
        rightArrow,
        space,
        shiftSpace,
        deleteKey,
        cmdC,
        cmdShiftC,
        esc,
        enter,
        shiftEnter,
        cmdF,
        notHoldCmd,
        holdCmd,
        leftBracket,
        rightBracket,
        tab,
        cmdO,
        cmdComma,
        cmdI,
        cmdE,
        cmdL,
    };

    /// X11 key codes (evdev code + 8) of the keys the list knows.
    struct ScanCode
    {
        static constexpr quint32 escape = 9;
        static constexpr quint32 digit1 = 10; // through digit9 = 18, then 0 = 19
        static constexpr quint32 digit0 = 19;
        static constexpr quint32 backspace = 22;
        static constexpr quint32 tab = 23;
        static constexpr quint32 e = 26;
        static constexpr quint32 i = 31;
        static constexpr quint32 o = 32;
        static constexpr quint32 leftBracket = 34;
        static constexpr quint32 rightBracket = 35;
        static constexpr quint32 returnKey = 36;
        static constexpr quint32 a = 38;
        static constexpr quint32 f = 41;
        static constexpr quint32 l = 46;
        static constexpr quint32 c = 54;
        static constexpr quint32 comma = 59;
        static constexpr quint32 space = 65;
        static constexpr quint32 keypadEnter = 104;
        static constexpr quint32 up = 111;
        static constexpr quint32 left = 113;
        static constexpr quint32 right = 114;
        static constexpr quint32 down = 116;
    };

    Kind kind = Kind::esc;
    /// 1 to 9 for `cmdNumber` and `cmdShiftNumber`.
    int number = 0;
    /// The typed characters of `startSearch`.
    QString characters;
    /// The modifiers held after a `flagsChange`.
    Qt::KeyboardModifiers modifiers;

    static KeyEvent of(Kind kind) { return {kind, 0, {}, {}}; }
    static KeyEvent cmdNumber(int number) { return {Kind::cmdNumber, number, {}, {}}; }
    static KeyEvent cmdShiftNumber(int number) { return {Kind::cmdShiftNumber, number, {}, {}}; }
    static KeyEvent startSearch(QString characters) { return {Kind::startSearch, 0, std::move(characters), {}}; }
    static KeyEvent flagsChange(Qt::KeyboardModifiers modifiers) { return {Kind::flagsChange, 0, {}, modifiers}; }

    /// The one mapping of a key press to the list's command; none for a key the list leaves alone, which the
    /// caller then hands on to its usual handling.
    static std::optional<KeyEvent> fromKeyDown(quint32 scanCode, Qt::KeyboardModifiers modifiers,
                                               const QString& characters);
    static std::optional<KeyEvent> fromKeyDown(const QKeyEvent& event);

    static std::optional<KeyEvent> fromArrowKey(quint32 scanCode);
    /// 1 to 9 for the digit row's keys; none for 0 and every other key.
    static std::optional<int> digit(quint32 scanCode);
    static std::optional<KeyEvent> fromCommandKey(quint32 scanCode, Qt::KeyboardModifiers modifiers);
    static std::optional<KeyEvent> fromShiftKey(quint32 scanCode, const QString& characters);
    static std::optional<KeyEvent> fromPlainKey(quint32 scanCode, const QString& characters);

    friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

/// Where a clip window sends its modifier changes and Escape. The window makes an empty one; its view sets
/// the closure each time it is shown. Without a closure the events are dropped.
class KeyHandler
{
public:
    std::function<void(const KeyEvent&)> onEvent;

    void send(const KeyEvent& event) const
    {
        if (onEvent)
            onEvent(event);
    }
    /// A modifier change: the change itself, then whether the command key (Ctrl) is held.
    void sendFlagsChange(Qt::KeyboardModifiers modifiers) const
    {
        send(KeyEvent::flagsChange(modifiers));
        send(KeyEvent::of(modifiers.testFlag(Qt::ControlModifier) ? KeyEvent::Kind::holdCmd
                                                                  : KeyEvent::Kind::notHoldCmd));
    }
};

} // namespace Clipnest
