// SPDX-License-Identifier: GPL-3.0-or-later
#include "Modifiers.h"

#include "Toolcrate/interface/Shapes.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPropertyAnimation>
#include <QWidget>

namespace Toolcrate::Modifiers
{

// Fixes widget sizes, clips painters to smooth corners and gives buttons a pressed look. For the
// last, `whenPressed` routes a button's signals to `PressEffect::setPressed`, which starts an
// animation. Each animation step writes `progress`, which asks for a repaint, and `draw` derives
// scale and saturation from that one value.
void frameSquare(QWidget* view, int side)
{
    view->setFixedSize(side, side);
}

void frameSize(QWidget* view, QSize size)
{
    view->setFixedSize(size);
}

void clipSquircle(QPainter& painter, const QRectF& rect, qreal cornerRadius)
{
    // Intersecting narrows a clip the painter already has instead of replacing it.
    painter.setClipPath(Shapes::continuousRoundedRect(rect, cornerRadius), Qt::IntersectClip);
}

PressEffect::PressEffect(QObject* parent) : QGraphicsEffect(parent), m_animation(new QPropertyAnimation(this))
{
    m_animation->setTargetObject(this);
    // Must match the Q_PROPERTY name, since the animation looks the setter up by it at run time.
    m_animation->setPropertyName("progress");
    m_animation->setDuration(int(duration.count()));
    m_animation->setEasingCurve(QEasingCurve::InQuad);
}

void PressEffect::setPressed(bool pressed)
{
    if (pressed == m_pressed)
        return;
    m_pressed = pressed;
    m_animation->stop();
    // Starting from the current progress avoids a jump: a button released at 0.4 eases from 0.4
    // back to 0.
    m_animation->setStartValue(m_progress);
    m_animation->setEndValue(pressed ? 1.0 : 0.0);
    m_animation->start();
}

void PressEffect::setProgress(qreal progress)
{
    m_progress = progress;
    update();
}

qreal PressEffect::scale() const
{
    // Halfway through, this is 1 + (0.95 - 1) * 0.5 = 0.975.
    return 1 + (pressedScale - 1) * m_progress;
}

qreal PressEffect::saturation() const
{
    return 1 + (pressedSaturation - 1) * m_progress;
}

void PressEffect::draw(QPainter* painter)
{
    // At rest the source is drawn directly, without the pixmap and the pass over its pixels.
    if (m_progress <= 0) {
        drawSource(painter);
        return;
    }
    QPoint offset;
    const QPixmap source = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::PadToEffectiveBoundingRect);
    // The loop below reads each pixel as a 32-bit QRgb, which this format guarantees.
    QImage image = source.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const qreal keep = saturation();
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];
            const int grey = qGray(pixel);
            // Pulls a channel towards the pixel's grey: with `keep` at 0.8, a channel of 200 over
            // a grey of 100 becomes 180. Neither value exceeds the alpha, so the result stays a
            // valid premultiplied pixel.
            const auto towards = [&](int channel) { return qBound(0, int(grey + (channel - grey) * keep), 255); };
            line[x] = qRgba(towards(qRed(pixel)), towards(qGreen(pixel)), towards(qBlue(pixel)), qAlpha(pixel));
        }
    }
    // The pixmap's size is in device pixels while `offset` is logical: 200 pixels at a ratio of 2
    // are 100 units.
    const QSizeF logical = QSizeF(source.size()) / source.devicePixelRatio();
    const QRectF full(offset, logical);
    const QSizeF scaled = logical * scale();
    const QRectF target(full.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled);
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, image);
    painter->restore();
}

PressEffect* whenPressed(QAbstractButton* button)
{
    auto* effect = new PressEffect(button);
    button->setGraphicsEffect(effect);
    // With the effect as context, both connections end when the effect is deleted, for instance
    // when the button is given another one.
    QObject::connect(button, &QAbstractButton::pressed, effect, [effect] { effect->setPressed(true); });
    QObject::connect(button, &QAbstractButton::released, effect, [effect] { effect->setPressed(false); });
    return effect;
}

} // namespace Toolcrate::Modifiers
