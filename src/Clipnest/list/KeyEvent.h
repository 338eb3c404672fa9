// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace Clipnest
{

/// One key command of a clip window, as the window's key mapping makes it from a key press or a modifier
/// change; the list state decides what it means there. A plain value.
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

    Kind kind = Kind::esc;
    /// 1 to 9 for `cmdNumber` and `cmdShiftNumber`.
    int number = 0;
    /// The typed characters of `startSearch`.
    QString characters;

    static KeyEvent of(Kind kind) { return {kind, 0, {}}; }
    static KeyEvent cmdNumber(int number) { return {Kind::cmdNumber, number, {}}; }
    static KeyEvent cmdShiftNumber(int number) { return {Kind::cmdShiftNumber, number, {}}; }
    static KeyEvent startSearch(QString characters) { return {Kind::startSearch, 0, std::move(characters)}; }

    friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

} // namespace Clipnest
