// SPDX-License-Identifier: GPL-3.0-or-later
#include "PictureView.h"

#include "Platform/thumbnails/Thumbnailer.h"

#include <QPainter>

namespace Clipnest
{

// Keeps one image and draws it where pictureRect() says, worked out anew at each paint so it
// follows the widget's size.
PictureView::PictureView(int padding, QWidget* parent) : QWidget(parent), m_padding(padding) {}

void PictureView::setImage(QImage image)
{
    m_image = std::move(image);
    update();
}

QRectF PictureView::pictureRect() const
{
    const QRectF area = QRectF(rect()).adjusted(m_padding, m_padding, -m_padding, -m_padding);
    // Padding can use up the whole widget: 10 on each side of a width of 20 leaves nothing to draw
    // in.
    if (m_image.isNull() || area.isEmpty())
        return {};
    // With no padding, an 800 × 400 picture in a 400 × 400 widget becomes 400 × 200, and centring
    // puts its top at 100.
    const QSizeF fitted = Platform::Thumbnailer::aspectFitSize(m_image.deviceIndependentSize(), area.size());
    QRectF placed(QPointF(), fitted);
    placed.moveCenter(area.center());
    return placed;
}

void PictureView::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    const QRectF target = pictureRect();
    if (target.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_image);
}

} // namespace Clipnest
