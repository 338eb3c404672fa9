// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/Preference.h"

#include <QPropertyAnimation>
#include <QWidget>

#include <functional>

namespace Clipnest
{

/// The side window: a frameless tool window above the others, on every desktop and off the taskbar. It is
/// built once and never closed; placing it for hiding slides it out and then really hides it, since an
/// invisible X11 window would still take clicks. Main thread only.
class CompactWindow : public QWidget
{
    Q_OBJECT

public:
    struct Settings
    {
        std::function<Preference::Position()> position;
        std::function<bool()> isMovable;
    };

    static constexpr auto slideDuration = std::chrono::milliseconds(100);

    explicit CompactWindow(Settings settings, QWidget* parent = nullptr);

    /// Puts `content` on the window's rounded plate, replacing what was there.
    void setContentView(QWidget* content);
    QWidget* contentView() const { return m_content; }

    /// Slides the window in at its edge (or opens it at the pointer when movable) or out again, on the screen
    /// under the pointer, else the primary one. Returns at once; a slide still running is stopped first and
    /// its end never runs.
    void placeSideWindow(bool show);
    /// True while a slide runs.
    bool isSliding() const { return m_slide.state() == QAbstractAnimation::Running; }

signals:
    /// A slide reached its end: shown in place, or hidden.
    void slideFinished(bool shown);

private:
    void placeAtEdge(bool show, const QRect& workArea, const QRect& screen);
    void placeNearMouse(bool show, const QRect& workArea);
    void bringToFront();
    void finishSlide();

    Settings m_settings;
    QWidget* m_plate = nullptr;
    QWidget* m_content = nullptr;
    QPropertyAnimation m_slide;
    bool m_slideShows = false;
};

} // namespace Clipnest
