// SPDX-License-Identifier: GPL-3.0-or-later
#include "Geometry.h"

#include <QHashFunctions>

namespace Toolcrate::Geometry
{

// A NaN coordinate makes a point unequal even to itself.
bool isEqual(QPointF a, QPointF b)
{
    return a.x() == b.x() && a.y() == b.y();
}

bool isEqual(QSizeF a, QSizeF b)
{
    return a.width() == b.width() && a.height() == b.height();
}

size_t hash(QPointF point, size_t seed)
{
    // Qt's double hash maps -0 to 0.
    return qHashMulti(seed, point.x(), point.y());
}

size_t hash(QSizeF size, size_t seed)
{
    return qHashMulti(seed, size.width(), size.height());
}

QRectF scaled(const QRectF& rect, double factor)
{
    return {rect.x() * factor, rect.y() * factor, rect.width() * factor, rect.height() * factor};
}

QSizeF square(double side)
{
    return {side, side};
}

bool isLight(const QColor& color, float threshold)
{
    if (!color.isValid())
        return false;
    const QColor rgb = color.toRgb();
    // The weights add up to 1000, so the result runs from 0 for black to 1 for white for ordinary
    // colours, and pure green gives 0.587. Alpha plays no part, and a brightness equal to the
    // threshold does not count as light.
    const double brightness = (rgb.redF() * 299 + rgb.greenF() * 587 + rgb.blueF() * 114) / 1000;
    return static_cast<float>(brightness) > threshold;
}

} // namespace Toolcrate::Geometry
