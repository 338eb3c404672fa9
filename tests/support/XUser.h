// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QKeyCombination>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>

class QProcess;

/// The user at the X server's keyboard and mouse, played by xdotool. Each call fails the running test
/// when xdotool does.
namespace XUser
{

void xdotool(const QStringList& arguments);
/// Moves the pointer and waits until it is there (xdotool's own --sync never returns for a move to where
/// the pointer already is).
void movePointer(QPoint point);
void clickAt(QPoint point);
/// Presses the left button at `from`, moves to `to` in small steps and lets go there. It does not wait: a drag
/// that this program starts runs an event loop of its own meanwhile, so the caller keeps its loop turning
/// until the returned xdotool has ended.
std::unique_ptr<QProcess> startDrag(QPoint from, QPoint to);

/// What `program` printed by the time it ended (or ten seconds passed).
QString output(const QString& program, const QStringList& arguments);
/// Where the X window `window` (an id) lies on the screen, as xwininfo reads it.
QRect geometry(const QString& window);
/// The window's title, as xdotool reads it.
QString windowName(const QString& window);
/// The running program's windows that are on screen, found by class.
QStringList visibleWindows();
/// The side window when it is on screen: the program's visible window, other than `except`, as tall as the
/// work area; or empty.
QString shownSideWindow(const QString& except = {});

/// Ctrl+Alt+`key`, the combination the tests record.
constexpr QKeyCombination ctrlAlt(Qt::Key key)
{
    return QKeyCombination(Qt::ControlModifier | Qt::AltModifier, key);
}

} // namespace XUser

/// Another X client that holds Ctrl+Alt+`letter` on the root window for as long as it lives, the way
/// another program's global shortcut would.
class ForeignKeyGrab
{
public:
    explicit ForeignKeyGrab(char letter);
    ~ForeignKeyGrab();
    ForeignKeyGrab(const ForeignKeyGrab&) = delete;
    ForeignKeyGrab& operator=(const ForeignKeyGrab&) = delete;

    bool isHeld() const { return m_held; }
    /// Lets go of the combination at once.
    void release();

private:
    struct Connection;
    std::unique_ptr<Connection> m_connection;
    bool m_held = false;
};
