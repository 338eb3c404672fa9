// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/Preference.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

/// Where the side window goes, in screen coordinates with the origin at the top left. Every frame lies in a
/// screen's work area (the screen less the room its panels reserve), so a panel is never covered.
namespace Clipnest::SideWindowPlacement
{

/// The width of one clip of the horizontal list; the side window is sized from it.
constexpr int itemWidth = 260;
/// The window's width at the left or right edge.
constexpr int thickness = itemWidth + 24;
/// The window's height at the top or bottom edge.
constexpr int edgeHeight = itemWidth + 24 + 50;
/// How far a frame must reach into another screen before the slide is hidden.
constexpr int neighbourInset = 10;

struct EdgeFrames
{
    /// Where the window rests while shown.
    QRect on;
    /// Just past the work area's edge, where a slide in starts and a slide out ends.
    QRect off;

    bool operator==(const EdgeFrames&) const = default;
};

/// The frames at `position` inside `workArea`: a full-height column at the left or right, a full-width band at
/// the top or bottom.
EdgeFrames edgeFrames(Preference::Position position, const QRect& workArea);

/// The size of the movable window: a tall column for a side position, a wide band for the top or bottom.
QSize movableSize(Preference::Position position);
/// The movable window with its top-left corner at `pointer`, moved (not resized) into `workArea`: one wider
/// than the area ends flush with its right edge, one taller flush with its top.
QRect movableFrame(Preference::Position position, QPoint pointer, const QRect& workArea);

/// True when `frame`, inset on every side, reaches into a screen of `screens` other than `pointerScreen`:
/// such a slide would flash across the neighbouring display.
bool touchesOtherScreen(const QRect& frame, const QList<QRect>& screens, const QRect& pointerScreen);

} // namespace Clipnest::SideWindowPlacement
