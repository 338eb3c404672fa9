// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/list/KeyEvent.h"
#include "Clipnest/model/Preference.h"

#include <QPointer>
#include <QPropertyAnimation>
#include <QWidget>

#include <functional>

namespace Platform
{
class WorkArea;
}

namespace Clipnest
{

/// The side window: a frameless tool window above the others, on every desktop and off the taskbar. It is
/// built once and never closed; placing it for hiding slides it out and then really hides it, since an
/// invisible X11 window would still take clicks, and releases its native window and backing store until the
/// next show. Main thread only.
class SideWindow : public QWidget
{
    Q_OBJECT

public:
    struct Settings
    {
        std::function<Preference::Position()> position;
        std::function<bool()> isMovable;
    };

    /// Where the window sends Escape and its modifier changes; the list's view sets its closure.
    KeyHandler& keyHandler() { return m_keyHandler; }
    /// The list view that a key typed elsewhere in the window moves the focus to, and the key itself.
    void setListView(std::function<QWidget*()> listView) { m_listView = std::move(listView); }
    /// While quick mode runs, the window holds the keyboard, so letting go of the shortcut's modifiers reaches
    /// it whichever window the desktop gave the focus to; the shortcut's own presses, which the grab takes from
    /// the global shortcut, come out as `quickModeShortcutPressed`.
    void holdKeyboard(bool holds);
    bool holdsKeyboard() const { return m_holdsKeyboard; }
    /// The side window's shortcut, none when it has none; set by the program.
    void setQuickModeShortcut(std::function<std::optional<QKeyCombination>()> shortcut)
    {
        m_quickModeShortcut = std::move(shortcut);
    }

    static constexpr auto slideDuration = std::chrono::milliseconds(100);

    explicit SideWindow(Settings settings, QWidget* parent = nullptr);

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
    /// The side window's shortcut was pressed while the window holds the keyboard.
    void quickModeShortcutPressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void grabIfHolding();
    void placeAtEdge(bool show, const QRect& workArea, const QRect& screen);
    void placeNearMouse(bool show, const QRect& workArea);
    void bringToFront();
    void finishSlide();
    void releaseNativeWindow();
    /// Keeps the shown window at its edge inside a work area that changed under it.
    void followWorkArea();

    Settings m_settings;
    QWidget* m_plate = nullptr;
    QWidget* m_content = nullptr;
    QPropertyAnimation m_slide;
    Platform::WorkArea* m_workArea = nullptr;
    bool m_slideShows = false;
    KeyHandler m_keyHandler;
    std::function<QWidget*()> m_listView;
    std::function<std::optional<QKeyCombination>()> m_quickModeShortcut;
    bool m_holdsKeyboard = false;
    bool m_forwarding = false;
};

} // namespace Clipnest
