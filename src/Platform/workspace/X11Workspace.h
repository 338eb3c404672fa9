// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/workspace/DesktopEntry.h"
#include "Platform/workspace/Workspace.h"

#include <memory>

namespace Platform
{

/// The workspace of an X11 desktop: the active window is the window manager's _NET_ACTIVE_WINDOW, its process is
/// its _NET_WM_PID (when the window lives on this machine), its program /proc/PID/exe, and its desktop entry the
/// one the window names (_GTK_APPLICATION_ID, _KDE_NET_WM_DESKTOP_FILE), or whose StartupWMClass is the window's
/// class, or whose Exec runs the program. A window without these properties is named by its client leader's, or
/// by its nearest ancestor's. When the program shows its windows on the display, the activations come with Qt's
/// events on the main thread and queries go over Qt's connection; otherwise a thread of its own watches the
/// root window on a connection of its own, and queries go over a second one.
class X11Workspace final : public Workspace
{
public:
    /// Opens the display named by DISPLAY; null when there is none.
    static std::unique_ptr<X11Workspace> open(QStringList applicationDirs = DesktopEntry::defaultApplicationDirs());
    ~X11Workspace() override;

    std::optional<RunningApplication> frontmostApplication() override;
    std::optional<RunningApplication> applicationOfWindow(quint32 window) override;

private:
    struct Impl;
    explicit X11Workspace(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

} // namespace Platform
