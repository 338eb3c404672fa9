// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFlags>
#include <QPoint>

#include <functional>
#include <memory>

class QWindow;

namespace Platform
{

/// Watches mouse presses without taking them from anyone. A local monitor sees the presses in the program's
/// own windows; a global one sees those that go to other programs (on X11 through XInput2 raw events on an X
/// connection of its own, so no grab is taken). Handlers run on the main thread; a monitor stays installed for
/// as long as its token lives.
namespace EventMonitors
{

enum class EventType
{
    leftMouseDown = 0x1,
    rightMouseDown = 0x2,
};
Q_DECLARE_FLAGS(EventMask, EventType)

struct Event
{
    EventType type;
    /// Where the press happened, in screen coordinates.
    QPoint globalPosition;
    /// The window of ours it went to; none for a global event.
    QWindow* window = nullptr;
};

using Handler = std::function<void(const Event&)>;

/// Keeps its monitor installed; destroying it removes the monitor.
class Token
{
public:
    virtual ~Token() = default;
};

/// Whether `position`, in screen coordinates, lies over a visible window of the program.
bool isOverOwnWindow(QPoint position);

/// Sees presses in the program's own windows; each press goes on to its window unchanged.
std::unique_ptr<Token> addLocalMonitor(EventMask mask, Handler handler);
/// Sees presses that go to other programs; none when there is no X server with XInput2.
std::unique_ptr<Token> addGlobalMonitor(EventMask mask, Handler handler);

} // namespace EventMonitors

} // namespace Platform

Q_DECLARE_OPERATORS_FOR_FLAGS(Platform::EventMonitors::EventMask)
