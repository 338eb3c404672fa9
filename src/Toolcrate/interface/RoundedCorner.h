// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFlags>
#include <QPainterPath>
#include <QRectF>

class QPainter;

namespace Toolcrate
{

/// The corners of a rectangle, to be combined.
enum class RectCorner : quint8
{
    topLeft = 1,
    topRight = 2,
    bottomLeft = 4,
    bottomRight = 8,
};
Q_DECLARE_FLAGS(RectCorners, RectCorner)
Q_DECLARE_OPERATORS_FOR_FLAGS(RectCorners)

/// A rectangle whose four corners each have a radius of their own (circular arcs; 0 is a square corner).
/// A value; pure.
struct RoundedCorner
{
    qreal tl = 0;
    qreal tr = 0;
    qreal bl = 0;
    qreal br = 0;

    /// `radius` at the chosen corners, square corners elsewhere.
    static RoundedCorner of(qreal radius, RectCorners corners);

    /// The outline over `rect`, each radius cut to half the width and half the height, starting at the middle
    /// of the top edge and running clockwise on screen.
    QPainterPath path(const QRectF& rect) const;

    friend bool operator==(const RoundedCorner&, const RoundedCorner&) = default;
};

/// Clips everything `painter` draws next to `rect` rounded at `corners` only.
void clipCorners(QPainter& painter, const QRectF& rect, qreal radius, RectCorners corners);

} // namespace Toolcrate
