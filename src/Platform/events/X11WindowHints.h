// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWindow;

namespace Platform
{

/// What a window asks of the X11 window manager beyond Qt's own flags.
namespace X11WindowHints
{

/// Asks for `window` on every desktop, and off the taskbar and the pager. Set on the unmapped window before each
/// show, since the window manager drops the states of a window it unmapped. Does nothing off X11.
void showOnEveryDesktopOffTaskbar(QWindow& window);

/// Sends the requests Qt has queued for the display now rather than when its event loop next runs, for a window
/// that must reach the window manager or the tray before a long step. Does nothing off X11.
void sendQueuedRequests();

} // namespace X11WindowHints

} // namespace Platform
