// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMargins>
#include <QPointF>
#include <QRectF>

#include <optional>

class QScreen;
class QWidget;

/// Screen geometry: the screen under the pointer, the room panels take, and conversions between Qt's top-left
/// origin and a bottom-left origin on the first screen, for geometry that comes in that form. `clamped` and
/// `inset` work in bottom-left coordinates. Main thread.
namespace Toolcrate::Screens
{

/// The first screen whose geometry holds the pointer; none when no screen does.
QScreen* current();
/// True when panels take no room at the screen's left, right or bottom edge.
bool arePanelsHidden(const QScreen& screen);
/// True when the point lies on the screen but in the room its panels take.
bool isInPanel(const QScreen& screen, QPointF point);

/// (x, height of the first screen - y): the same point measured from the other vertical edge; unchanged
/// without a screen.
QPointF flippedVertically(QPointF point);
QRectF flippedVertically(const QRectF& rect);

/// The rectangle moved, not resized, into `bounds`: left edge first, then the right, then the top, then the
/// bottom, so one wider than the bounds sticks out on the left and one taller sticks out at the top.
QRectF clamped(const QRectF& rect, const QRectF& bounds);
/// (x + left, y + bottom, width - left - right, height - top - bottom).
QRectF inset(const QRectF& rect, const QMarginsF& insets);

/// What the window manager's frame adds around the top-level `window`: its real frame once the window manager
/// has told it, else the style's title bar and border, which a usual frame does not exceed.
QMargins frameMargins(const QWidget& window);
/// `rect` moved, not resized, into `bounds` as far as it fits: its top-left corner never leaves them.
QRect keptInside(const QRect& rect, const QRect& bounds);
/// Shrinks the top-level `window` to the room `screen`'s panels leave free, its frame counted (never below its
/// minimum size: what is taller scrolls inside), and moves it so the frame lies in that room, in its middle
/// when `centres`.
void fitIntoAvailableArea(QWidget& window, const QScreen& screen, bool centres);
/// The same inside `area`, the room the caller found free on the window's screen.
void fitIntoArea(QWidget& window, const QRect& area, bool centres);

} // namespace Toolcrate::Screens
