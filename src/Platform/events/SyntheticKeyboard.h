// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <optional>

namespace Platform
{

/// A window of the display and the process that owns it (0 when the window does not say).
struct DisplayWindow
{
    quint32 id = 0;
    qint64 processIdentifier = 0;

    bool operator==(const DisplayWindow&) const = default;
};

/// Typing into another application: which window is active, bringing one to the front, and one paste keystroke
/// into whichever window has the keyboard focus. Backend: `X11SyntheticKeyboard`. Main thread.
class SyntheticKeyboard
{
public:
    virtual ~SyntheticKeyboard() = default;

    /// Whether keystrokes can be sent at all; without it `sendPaste` sends nothing.
    virtual bool isTrusted() const = 0;
    /// The active window now; none when no window is active.
    virtual std::optional<DisplayWindow> activeWindow() = 0;
    /// Asks the window manager to activate `window`; it may take a moment, or refuse.
    virtual void activate(quint32 window) = 0;
    /// The paste keystroke of the window with the focus (Ctrl+V, or a terminal's own), with every other modifier
    /// let go first; false when nothing could be sent.
    virtual bool sendPaste() = 0;
};

} // namespace Platform
