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
/// turns each press into its effect, a setting flipped here or a request signalled to the rest of the program. The
/// global action fires when its key is released, every other one when its key goes down; moving the side window to the
/// next edge takes at most one press a second. The switches of the settings they flip are written to the settings
/// store. Lives on the main thread; borrows the service, the notification centre and the settings, which the
/// composition root keeps alive longer.
class ShortcutHandlers : public QObject
{
    Q_OBJECT

public:
    static constexpr auto positionTimeFrame = std::chrono::duration<double>(1.0);
    /// The side window hides, and this long after it shows again at the next edge.
    static constexpr auto positionChangePause = std::chrono::milliseconds(200);

    /// `now` is the position throttler's clock; tests hand in one they move themselves.
    ShortcutHandlers(Platform::GlobalShortcutService& shortcuts, Platform::NotificationCenter& notifications,
                     Store& settings, Toolcrate::Throttler::Now now = Toolcrate::Throttler::Clock::now,
                     QObject* parent = nullptr);
    ~ShortcutHandlers() override;

    /// Registers every handler; call once.
    void registerShortcuts();

signals:
    // Each is emitted on the main thread.
    /// The main window is to show with every clip.
    void mainWindowRequested();
    /// The paste-stack window is to open, or to close when it is open.
    void pasteStackToggleRequested();
    /// The global action is to run.
    void globalActionRequested();
    /// The clipboard is to be read once now, besides the poll's timer, also while watching is paused.
    void clipboardReadRequested();
    /// The side window is to show or to hide.
    void sideWindowShowRequested(bool shows);
    /// A screen text capture is to start.
    void captureTextRequested();

private:
    void changePosition();
    void changeSettings(void (*change)(Preference&));

    Platform::GlobalShortcutService& m_shortcuts;
    Platform::NotificationCenter& m_notifications;
    Store& m_settings;
    Toolcrate::Throttler m_positionThrottler;
};

/// The edge after `position` in the cycle left, right, top, bottom, left.
Preference::Position nextPosition(Preference::Position position);

} // namespace Clipnest
