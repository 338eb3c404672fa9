// SPDX-License-Identifier: GPL-3.0-or-later
#include "RoundedCorner.h"

#include <QPainter>

#include <algorithm>

namespace Toolcrate
{

// Builds outlines with a radius per corner and clips painters to them. `of` turns a set of corners
// into four radii, `path` lays the outline out from (0, 0) and then moves it onto the rectangle,
// and `clipCorners` chains the two into a clip.
RoundedCorner RoundedCorner::of(qreal radius, RectCorners corners)
{
    const auto at = [&](RectCorner corner) { return corners.testFlag(corner) ? radius : 0; };
    return {at(RectCorner::topLeft), at(RectCorner::topRight), at(RectCorner::bottomLeft), at(RectCorner::bottomRight)};
}

QPainterPath RoundedCorner::path(const QRectF& rect) const
{
    const qreal w = rect.width();
    const qreal h = rect.height();
    // Half of each side is the limit, so neighbouring arcs cannot overlap: a radius of 30 on a 100
    // by 40 rectangle becomes 20, and a negative one becomes 0.
    const auto clamp = [w, h](qreal r) { return std::max<qreal>(0, std::min({r, h / 2, w / 2})); };
    const qreal tl_ = clamp(tl), tr_ = clamp(tr), bl_ = clamp(bl), br_ = clamp(br);
    // arcTo takes the arc's bounding square, angles counter-clockwise from three o'clock with y pointing up.
    const auto corner = [](qreal cx, qreal cy, qreal r) { return QRectF(cx - r, cy - r, 2 * r, 2 * r); };
    QPainterPath path;
    path.moveTo(w / 2, 0);
    path.lineTo(w - tr_, 0);
    path.arcTo(corner(w - tr_, tr_, tr_), 90, -90);
    path.lineTo(w, h - br_);
    path.arcTo(corner(w - br_, h - br_, br_), 0, -90);
    path.lineTo(bl_, h);
    path.arcTo(corner(bl_, h - bl_, bl_), 270, -90);
    path.lineTo(0, tl_);
    path.arcTo(corner(tl_, tl_, tl_), 180, -90);
    path.closeSubpath();
    path.translate(rect.topLeft());
    return path;
}

void clipCorners(QPainter& painter, const QRectF& rect, qreal radius, RectCorners corners)
{
    // Intersecting narrows a clip the painter already has instead of replacing it.
    painter.setClipPath(RoundedCorner::of(radius, corners).path(rect), Qt::IntersectClip);
}

} // namespace Toolcrate
