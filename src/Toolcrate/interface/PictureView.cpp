// SPDX-License-Identifier: GPL-3.0-or-later
#include "PictureView.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::Literals::StringLiterals;

namespace Toolcrate
{

// Paints an icon fitted and centred in the widget, with scale, turn, lift and rounded corners
// applied at paint time. Most setters just store a value and ask for a repaint, so they leave the
// layout alone; the preferred size also changes the size hint and maximum. What is drawn beyond
// the widget's edge, for instance at a large scale, is cut off.
PictureView::PictureView(QIcon picture, QWidget* parent) : QWidget(parent), m_picture(std::move(picture))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QIcon PictureView::asset(const QString& name)
{
    // The order matters: when both files exist the SVG is used.
    for (const QString& extension : {u".svg"_s, u".png"_s}) {
        const QString path = u":/images/"_s + name + extension;
        if (QFile::exists(path))
            return QIcon(path);
    }
    return {};
}

void PictureView::setScale(qreal scale)
{
    m_scale = scale;
    update();
}

void PictureView::setRotation(qreal degrees)
{
    m_rotation = degrees;
    update();
}

void PictureView::setLift(qreal pixels)
{
    m_lift = pixels;
    update();
}

void PictureView::setCornerRadius(qreal radius)
{
    m_cornerRadius = radius;
    update();
}

void PictureView::setPreferredSize(QSize size)
{
    m_preferredSize = size;
    setMaximumSize(size);
    // Tells the surrounding layout that the size hint has changed.
    updateGeometry();
}

void PictureView::paintEvent(QPaintEvent*)
{
    if (m_picture.isNull() || width() <= 0 || height() <= 0)
        return;
    // The picture's own proportions.
    QSize natural = m_picture.actualSize(QSize(1024, 1024));
    if (natural.isEmpty())
        natural = m_preferredSize;
    // A natural size of 400 by 200 in a 300 by 300 widget becomes 300 by 150, centred with 75
    // pixels free above and below.
    const QSize fitted = natural.scaled(size(), Qt::KeepAspectRatio);
    QRectF target(QPointF(), fitted);
    target.moveCenter(QRectF(rect()).center());

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Painter transforms act in reverse order of the calls: the centre goes to the origin, then
    // come scale, turn and the move back. The lift is applied last, so it stays upright and
    // unscaled.
    painter.translate(target.center() - QPointF(0, m_lift));
    painter.rotate(m_rotation);
    painter.scale(m_scale, m_scale);
    painter.translate(-target.center());
    if (m_cornerRadius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(target, m_cornerRadius, m_cornerRadius);
        // Set after the transforms, so the rounded corners turn and scale with the picture.
        painter.setClipPath(clip);
    }
    // Drawn at the device's own resolution, so it stays sharp at any scale factor.
    const qreal ratio = devicePixelRatioF();
    const QPixmap pixmap = m_picture.pixmap(fitted, ratio);
    // The source rectangle uses the pixmap's actual pixel size, which may differ from the size
    // asked for; the whole pixmap fills the target either way.
    painter.drawPixmap(target, pixmap, QRectF(QPointF(), QSizeF(pixmap.size())));
}

} // namespace Toolcrate
