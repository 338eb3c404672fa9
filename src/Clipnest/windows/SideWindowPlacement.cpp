// SPDX-License-Identifier: GPL-3.0-or-later
#include "SideWindowPlacement.h"

#include <cmath>

namespace Clipnest::SideWindowPlacement
{

// Starts from the resting frame and shifts a copy by the window's own thickness or height, so the
// two frames share an edge and never overlap.
EdgeFrames edgeFrames(Preference::Position position, const QRect& workArea)
{
    const QRect& area = workArea;
    switch (position) {
    case Preference::Position::left: {
        const QRect on(area.left(), area.top(), thickness, area.height());
        return {on, on.translated(-thickness, 0)};
    }
    // QRect::right() is the last column inside the area, hence the + 1. In an area 1920 wide from
    // x = 0 the frame rests at 1919 + 1 - 284 = 1636 and slides out to 1920.
    case Preference::Position::right: {
        const QRect on(area.right() + 1 - thickness, area.top(), thickness, area.height());
        return {on, on.translated(thickness, 0)};
    }
    case Preference::Position::top: {
        const QRect on(area.left(), area.top(), area.width(), edgeHeight);
        return {on, on.translated(0, -edgeHeight)};
    }
    case Preference::Position::bottom: {
        const QRect on(area.left(), area.bottom() + 1 - edgeHeight, area.width(), edgeHeight);
        return {on, on.translated(0, edgeHeight)};
    }
    }
    return {};
}

QSize movableSize(Preference::Position position)
{
    switch (position) {
    case Preference::Position::top:
    case Preference::Position::bottom:
        return {2 * edgeHeight, edgeHeight};
    case Preference::Position::left:
    case Preference::Position::right:
        break;
    }
    // 284 * 1.6 = 454.4, so the column is 284 by 454; the band above is 668 by 334.
    return {thickness, static_cast<int>(std::lround(thickness * 1.6))};
}

QRect movableFrame(Preference::Position position, QPoint pointer, const QRect& workArea)
{
    QRect frame(pointer, movableSize(position));
    // Left before right and bottom before top, so the right and top edges win for an oversized frame.
    if (frame.left() < workArea.left())
        frame.moveLeft(workArea.left());
    // With a 284 by 454 frame at (1800, 900) in a 1920 by 1040 area, right() is 2083, past 1919,
    // so the frame moves to x = 1636; the bottom check then lifts it to y = 586.
    if (frame.right() > workArea.right())
        frame.moveRight(workArea.right());
    if (frame.bottom() > workArea.bottom())
        frame.moveBottom(workArea.bottom());
    if (frame.top() < workArea.top())
        frame.moveTop(workArea.top());
    return frame;
}

bool touchesOtherScreen(const QRect& frame, const QList<QRect>& screens, const QRect& pointerScreen)
{
    if (screens.size() < 2 || pointerScreen.isNull())
        return false;
    // The inset drops shallow overlaps: a frame reaching 10 pixels into a neighbour does not
    // count, one reaching 11 does.
    const QRect inner = frame.adjusted(neighbourInset, neighbourInset, -neighbourInset, -neighbourInset);
    // Screens are told apart by geometry alone, so a second screen with the same rectangle as the
    // pointer's is skipped too.
    for (const QRect& screen : screens) {
        if (screen != pointerScreen && screen.intersects(inner))
            return true;
    }
    return false;
}

} // namespace Clipnest::SideWindowPlacement
