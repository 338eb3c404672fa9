// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/base/NotificationCenter.h"

#include <QObject>

#include <chrono>
#include <vector>

namespace Clipnest
{

/// Remembers what makes a termination request acceptable: the program's own quit command, and a power-off,
/// sleep or session announcement of the last `window` (30 s). Lives on the main thread, where the gate reads it.
class FixQuitService : public QObject
{
    Q_OBJECT

public:
    static constexpr auto defaultWindow = std::chrono::milliseconds(std::chrono::seconds(30));

    /// `workspace` is the centre the session's announcements are posted to; borrowed, it outlives the service.
    explicit FixQuitService(Platform::NotificationCenter& workspace, std::chrono::milliseconds window = defaultWindow,
                            QObject* parent = nullptr);
    ~FixQuitService() override;

    bool willPowerOff() const { return m_willPowerOff; }
    bool wantsQuit() const { return m_wantsQuit; }
    /// Set by the program's own quit commands; nothing sets it back.
    void setWantsQuit() { m_wantsQuit = true; }

    /// Treats every later announcement named `name` as a power-off; the observation lasts as long as the service.
    void observe(const QString& name);
    /// Opens the window; each announcement schedules its own close, so the earliest pending one closes it.
    void markPowerOff();

private:
    Platform::NotificationCenter& m_workspace;
    const std::chrono::milliseconds m_window;
    bool m_willPowerOff = false;
    bool m_wantsQuit = false;
    std::vector<Platform::NotificationCenter::Observation> m_observers;
};

} // namespace Clipnest
