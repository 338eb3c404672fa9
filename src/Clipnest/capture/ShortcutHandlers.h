// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Toolcrate/foundation/Throttler.h"

#include <QObject>

#include <array>
#include <chrono>
#include <functional>

namespace Platform
{
class GlobalShortcutService;
class NotificationCenter;
} // namespace Platform

namespace Clipnest
{

/// What the ten global shortcuts do: registers one handler per shortcut name on the shortcut service and
/// turns each press into its effect. The global action fires when its key is released, every other one
/// when its key goes down; moving the side window to the next edge takes at most one press a second.
/// Lives on the main thread; borrows the service, the notification centre and the actions, which the
/// composition root keeps alive longer.
class ShortcutHandlers : public QObject
{
    Q_OBJECT

public:
    /// The operations of the other subsystems that the shortcuts run. Each runs on the main queue.
    struct Actions
    {
        /// Shows the main window with every clip.
        std::function<void()> showMainWindow;
        /// Flips whether the pasteboard is being watched.
        std::function<void()> togglePasteboardObservation;
        /// Flips whether the side window stays shown.
        std::function<void()> togglePinSideWindow;
        /// Flips plain-text mode; never set counts as off.
        std::function<void()> togglePlainText;
        /// Opens the paste-stack window, or closes it when it is open.
        std::function<void()> togglePasteStack;
        /// Starts the global action.
        std::function<void()> runGlobalAction;
        /// Looks at the pasteboard once now, besides the poll's timer, also while watching is paused.
        std::function<void()> readClipboard;
        /// Shows or hides the side window.
        std::function<void(bool)> setShowsSideWindow;
        /// Moves the side window's edge one step along the position cycle (`nextPosition`).
        std::function<void()> moveToNextPosition;
        /// Starts a screen text capture.
        std::function<void()> captureText;
    };

    static constexpr auto positionTimeFrame = std::chrono::duration<double>(1.0);
    /// The side window hides, and this long after it shows again at the next edge.
    static constexpr auto positionChangePause = std::chrono::milliseconds(200);

    /// `now` is the position throttler's clock; tests hand in one they move themselves.
    ShortcutHandlers(Platform::GlobalShortcutService& shortcuts, Platform::NotificationCenter& notifications,
                     Actions actions, Toolcrate::Throttler::Now now = Toolcrate::Throttler::Clock::now,
                     QObject* parent = nullptr);
    ~ShortcutHandlers() override;

    /// Registers every handler; call once.
    void registerShortcuts();

private:
    void changePosition();

    Platform::GlobalShortcutService& m_shortcuts;
    Platform::NotificationCenter& m_notifications;
    Actions m_actions;
    Toolcrate::Throttler m_positionThrottler;
};

/// The edge after `position` in the cycle left, right, top, bottom, left; an edge outside it stays.
template <typename Position> Position nextPosition(Position position)
{
    constexpr std::array cycle{Position::left, Position::right, Position::top, Position::bottom};
    for (std::size_t i = 0; i < cycle.size(); ++i) {
        if (cycle[i] == position)
            return cycle[(i + 1) % cycle.size()];
    }
    return position;
}

} // namespace Clipnest
