// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMetaType>
#include <QString>
#include <QUrl>

namespace Platform
{

/// An application with a window on the display, as the workspace identifies it. `bundleIdentifier` is the
/// desktop-file id without its ".desktop" suffix ("debian-xterm"), or the canonical executable path when no
/// desktop entry names the program; `bundleUrl` is the desktop file, or else the executable. `window` is the
/// window it was seen in front with, which a paste brings back. A window that names no program (no class, no
/// process) has an empty identity.
struct RunningApplication
{
    qint64 processIdentifier = 0;
    QString bundleIdentifier;
    QString localizedName;
    QUrl bundleUrl;
    QUrl executableUrl;
    quint32 window = 0;

    bool operator==(const RunningApplication&) const = default;
    bool isIdentified() const { return !bundleIdentifier.isEmpty(); }
    /// Same process and same program, whatever window of it is in front; a window without identity is only
    /// the same as itself.
    bool isSameApplication(const RunningApplication& other) const
    {
        if (!isIdentified() || !other.isIdentified())
            return window == other.window;
        return processIdentifier == other.processIdentifier && bundleIdentifier == other.bundleIdentifier;
    }
};

} // namespace Platform

Q_DECLARE_METATYPE(Platform::RunningApplication)
