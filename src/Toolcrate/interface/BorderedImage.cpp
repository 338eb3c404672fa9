// SPDX-License-Identifier: GPL-3.0-or-later
#include "BorderedImage.h"

#include "Toolcrate/interface/Color.h"
#include "Toolcrate/interface/Images.h"
#include "Toolcrate/interface/Shapes.h"

#include <QPainter>

#include <cmath>

namespace Toolcrate::BorderedImage
{

// Draws a rounded gradient square with a white-tinted icon centred on it, either through a painter
// the caller supplies or into a new pixmap. The pixmap route prepares a transparent canvas at the
// requested pixel ratio and then runs the same painting routine, so both give one look. Painter
// state is saved first and restored last, so the render hints set here do not leak into the
// caller's later drawing.
void paint(QPainter& painter, const QRectF& rect, const QIcon& icon, const QColor& color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillPath(Shapes::continuousRoundedRect(rect, cornerRadius),
                     Color::styleGradient(color, QPointF(0.5, 0), QPointF(0.5, 1)));
    const qreal inset = rect.width() / 5;
    const QRectF area = rect.adjusted(inset, inset, -inset, -inset);
    const qreal scale = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // A 24-wide tile has an inset of 4.8, leaving 14.4, so a 15-unit picture is requested. The
    // minimum of 1 keeps the request non-empty for a tiny rectangle.
    const int side = std::max(1, int(std::ceil(area.width())));
    QPixmap picture = icon.pixmap(QSize(side, side), scale);
    if (!picture.isNull()) {
        QImage white = Images::tinted(picture.toImage(), Qt::white);
        // The next step divides by this ratio: 30 pixels at ratio 2 count as 15 units.
        white.setDevicePixelRatio(picture.devicePixelRatio());
        // Keep the picture's shape: fit it into the area, centred.
        const QSizeF drawn = QSizeF(white.size() / white.devicePixelRatio()).scaled(area.size(), Qt::KeepAspectRatio);
        const QRectF target(area.center() - QPointF(drawn.width() / 2, drawn.height() / 2), drawn);
        painter.drawImage(target, white);
    }
    painter.restore();
}

QPixmap pixmap(const QIcon& icon, const QColor& color, int size, qreal devicePixelRatio)
{
    QPixmap tile(QSize(size, size) * devicePixelRatio);
    tile.setDevicePixelRatio(devicePixelRatio);
    tile.fill(Qt::transparent);
    // QPainter cannot begin on a null pixmap, so an empty tile returns before one is opened.
    if (size <= 0)
        return tile;
    QPainter painter(&tile);
    paint(painter, QRectF(0, 0, size, size), icon, color);
    return tile;
}

} // namespace Toolcrate::BorderedImage
