// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/events/PasteKeys.h"
#include "Platform/events/SyntheticKeyboard.h"

#include <memory>

namespace Platform
{

/// The synthetic keyboard on X11: the active window from the root's _NET_ACTIVE_WINDOW and the window's
/// _NET_WM_PID, activation through the window manager's _NET_ACTIVE_WINDOW message, keystrokes through the
/// XTest extension. Trusted means the server offers XTest. Keeps an xcb connection of its own, opened with the
/// first use.
class X11SyntheticKeyboard final : public SyntheticKeyboard
{
public:
    enum class XTest
    {
        useIfPresent,
        /// Behaves as on a server without the extension, for tests of the untrusted road.
        ignore,
    };

    /// A keyboard on the display named by DISPLAY; null when none is named. A display that cannot be reached
    /// makes a keyboard that is not trusted and sends nothing.
    static std::unique_ptr<X11SyntheticKeyboard> open(XTest xtest = XTest::useIfPresent);
    ~X11SyntheticKeyboard() override;

    bool isTrusted() const override;
    std::optional<DisplayWindow> activeWindow() override;
    void activate(quint32 window) override;
    /// The paste key the active window takes (PasteKeys), then that keystroke.
    bool sendPaste() override;

private:
    PasteKey pasteKeyOfActiveWindow();

    struct Impl;
    explicit X11SyntheticKeyboard(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

} // namespace Platform
