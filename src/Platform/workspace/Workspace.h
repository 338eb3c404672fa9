// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/base/NotificationCenter.h"
#include "Platform/workspace/RunningApplication.h"

#include <optional>

namespace Platform
{

/// The desktop around the program: which application the user works in, and a notification each time another
/// one comes to the front. Backend: `X11Workspace`.
class Workspace
{
public:
    /// Posted on `notificationCenter()` when another window comes to the front, with its application under
    /// `applicationKey` as a `RunningApplication`.
    static const QString didActivateApplicationNotification;
    static const QString applicationKey;

    virtual ~Workspace();

    /// The application of the active window, asked of the desktop now; none when no window is active.
    virtual std::optional<RunningApplication> frontmostApplication() = 0;
    /// The application a window of the display belongs to, also an unmapped helper window; none when nothing
    /// names it.
    virtual std::optional<RunningApplication> applicationOfWindow(quint32 window) = 0;

    NotificationCenter& notificationCenter() { return m_notificationCenter; }

protected:
    Workspace() = default;

private:
    NotificationCenter m_notificationCenter;
};

} // namespace Platform
