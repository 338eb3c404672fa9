// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>

#include <algorithm>
#include <memory>

/// An X server of the test's own, of a size the test's own session does not have (a laptop's 1280×800), with
/// a window manager and a panel along the top that reserves its strut: Xvfb on a display it chooses, openbox
/// and trayer. While it runs, the programs this process starts (xdotool, the program under test) use it;
/// when the object goes it ends what it started, by their own process ids, and the display is the test's
/// own again.
class SmallScreen
{
public:
    static constexpr QSize size{1280, 800};
    static constexpr int panelHeight = 24;

    /// How the screen is laid out: `monitors` of `size` side by side on the one X screen (RandR monitors, as a
    /// laptop with an external display has), and whether `start` starts the panel too.
    struct Layout
    {
        int monitors = 1;
        bool startsPanel = true;
        /// The panel at the top of the first monitor rather than the last.
        bool panelOnFirstMonitor = false;
    };

    SmallScreen();
    explicit SmallScreen(Layout layout);
    ~SmallScreen();
    SmallScreen(const SmallScreen&) = delete;
    SmallScreen& operator=(const SmallScreen&) = delete;

    /// Starts the server, the window manager and the panel; true once the panel's strut shows in the work area.
    bool start();
    /// Starts the panel, unless it runs; true once its strut shows in the work area.
    bool startPanel();
    /// ":N", for the environment of a program started on it.
    QString display() const { return m_display; }
    /// The width of the whole X screen, every monitor's together.
    int width() const { return size.width() * std::max(1, m_layout.monitors); }
    /// The room the panel leaves, as the window manager publishes it (_NET_WORKAREA).
    QRect workArea() const;
    /// The frame the window manager drew around the X window `window` (an id), its client area grown by
    /// _NET_FRAME_EXTENTS.
    QRect frame(const QString& window) const;

private:
    Layout m_layout;
    QProcess m_server;
    QProcess m_windowManager;
    QProcess m_panel;
    QString m_display;
    QByteArray m_outerDisplay;
};
