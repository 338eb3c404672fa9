// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/Preference.h"
#include "Toolcrate/foundation/Throttler.h"

#include <QObject>

#include <chrono>
#include <functional>

namespace Platform
{
class GlobalShortcutService;
class NotificationCenter;
} // namespace Platform

namespace Clipnest
{

class Store;

/// What the ten global shortcuts do: registers one handler per shortcut name on the shortcut service and
/// turns each press into its effect. The global action fires when its key is released, every other one
/// when its key goes down; moving the side window to the next edge takes at most one press a second.
/// The switches of the settings they flip are written to the settings store. Lives on the main thread;
/// borrows the service, the notification centre, the settings and the actions, which the composition root
/// keeps alive longer.
class ShortcutHandlers : public QObject
{
    Q_OBJECT

public:
    /// The operations of the other modules that the shortcuts run. Each runs on the main queue; one left
    /// unset leaves its shortcut without effect.
    struct Actions
    {
        /// Shows the main window with every clip.
        std::function<void()> showMainWindow;
        /// Opens the paste-stack window, or closes it when it is open.
        std::function<void()> togglePasteStack;
        /// Starts the global action.
        std::function<void()> runGlobalAction;
        /// Looks at the pasteboard once now, besides the poll's timer, also while watching is paused.
        std::function<void()> readClipboard;
        /// Shows or hides the side window.
        std::function<void(bool)> setShowsSideWindow;
        /// Starts a screen text capture.
        std::function<void()> captureText;
    };

    static constexpr auto positionTimeFrame = std::chrono::duration<double>(1.0);
    /// The side window hides, and this long after it shows again at the next edge.
    static constexpr auto positionChangePause = std::chrono::milliseconds(200);

    /// `now` is the position throttler's clock; tests hand in one they move themselves.
    ShortcutHandlers(Platform::GlobalShortcutService& shortcuts, Platform::NotificationCenter& notifications,
                     Store& settings, Actions actions, Toolcrate::Throttler::Now now = Toolcrate::Throttler::Clock::now,
                     QObject* parent = nullptr);
    ~ShortcutHandlers() override;

    /// Registers every handler; call once.
    void registerShortcuts();

private:
    void changePosition();
    void setShowsSideWindow(bool shows);
    void changeSettings(void (*change)(Preference&));

    Platform::GlobalShortcutService& m_shortcuts;
    Platform::NotificationCenter& m_notifications;
    Store& m_settings;
    Actions m_actions;
    Toolcrate::Throttler m_positionThrottler;
};

/// The edge after `position` in the cycle left, right, top, bottom, left.
Preference::Position nextPosition(Preference::Position position);

} // namespace Clipnest
