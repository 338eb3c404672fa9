// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

/// Exact equality and hashing for points and sizes (Qt compares them fuzzily and hashes neither), a few
/// geometry shortcuts and the brightness test of a colour. Point addition, a rectangle's centre and a size
/// scaled by a factor are Qt's own. Any thread.
namespace Toolcrate::Geometry
{

/// Member by member; +0 and -0 are equal.
bool isEqual(QPointF a, QPointF b);
bool isEqual(QSizeF a, QSizeF b);
/// x then y (width then height), so equal values hash alike, +0 and -0 included.
size_t hash(QPointF point, size_t seed = 0);
size_t hash(QSizeF size, size_t seed = 0);

/// Origin and size both multiplied, so the rectangle also moves away from the origin.
QRectF scaled(const QRectF& rect, double factor);
QSizeF square(double side);

/// Whether the colour's perceived brightness (r 299 + g 587 + b 114) / 1000 is above `threshold`; false for a
/// colour without an RGB form.
bool isLight(const QColor& color, float threshold);

} // namespace Toolcrate::Geometry
