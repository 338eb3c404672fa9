// SPDX-License-Identifier: GPL-3.0-or-later
#include "Shapes.h"

#include <algorithm>

namespace Toolcrate::Shapes
{

QPainterPath continuousRoundedRect(const QRectF& rect, qreal radius)
{
    QPainterPath path;
    const qreal r = std::clamp<qreal>(radius, 0, std::min(rect.width(), rect.height()) / 2);
    if (r <= 0) {
        path.addRect(rect);
        return path;
    }
    // The curve starts 1.28 r from the corner and its control points sit near the corner, which gives the
    // smooth transition of a squircle corner with plain cubic segments.
    const qreal run = std::min(r * 1.28, std::min(rect.width(), rect.height()) / 2);
    const qreal pull = run * 0.36;
    const qreal l = rect.left(), t = rect.top(), rr = rect.right(), b = rect.bottom();
    path.moveTo(l + run, t);
    path.lineTo(rr - run, t);
    path.cubicTo(rr - pull, t, rr, t + pull, rr, t + run);
    path.lineTo(rr, b - run);
    path.cubicTo(rr, b - pull, rr - pull, b, rr - run, b);
    path.lineTo(l + run, b);
    path.cubicTo(l + pull, b, l, b - pull, l, b - run);
    path.lineTo(l, t + run);
    path.cubicTo(l, t + pull, l + pull, t, l + run, t);
    path.closeSubpath();
    path.setFillRule(Qt::WindingFill);
    return path;
}

QPainterPath strokedInside(const QRectF& rect, qreal radius, qreal lineWidth)
{
    const qreal half = lineWidth / 2;
    return continuousRoundedRect(rect.adjusted(half, half, -half, -half), radius);
}

} // namespace Toolcrate::Shapes
