// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPainterPath>
#include <QRectF>

/// Rounded shapes the views clip and stroke with.
namespace Toolcrate::Shapes
{

/// A rounded rectangle with smooth ("continuous") corners of `radius`: each corner eases in over a longer run
/// than a circular arc, so the straight edge meets the curve without a visible kink.
QPainterPath continuousRoundedRect(const QRectF& rect, qreal radius);
/// The same shape inset by half of `lineWidth`, so a stroke of that width stays inside `rect`.
QPainterPath strokedInside(const QRectF& rect, qreal radius, qreal lineWidth);

} // namespace Toolcrate::Shapes
