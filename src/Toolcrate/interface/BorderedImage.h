// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRectF>

class QPainter;

/// The coloured tile behind a sidebar or label icon: a square on a top-to-bottom gradient from a lighter tone of
/// the colour to the colour itself, rounded by 8 whatever its size, with the icon in white inset by a fifth of
/// the side. Main thread only (icons are drawn from the theme).
namespace Toolcrate::BorderedImage
{

inline constexpr qreal cornerRadius = 8;

/// Paints the tile over `rect` (a square).
void paint(QPainter& painter, const QRectF& rect, const QIcon& icon, const QColor& color);
/// The tile `size` pixels square.
QPixmap pixmap(const QIcon& icon, const QColor& color, int size, qreal devicePixelRatio = 1.0);

} // namespace Toolcrate::BorderedImage
