// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QGraphicsEffect>
#include <QObject>
#include <QRectF>
#include <QSize>
#include <QTimer>

#include <chrono>
#include <utility>

class QAbstractButton;
class QPainter;
class QPropertyAnimation;
class QWidget;

/// Small steps the views repeat: fixed frames, clipping to smooth corners, the pressed look of a button and a
/// debounced reaction to a signal. Main thread only.
namespace Toolcrate::Modifiers
{

/// Fixes `view` to a square of `side` (0 gives no area at all); no minimum or maximum besides.
void frameSquare(QWidget* view, int side);
/// Fixes `view` to `size`.
void frameSize(QWidget* view, QSize size);
/// Clips what `painter` draws next to `rect` with smooth corners of `cornerRadius`.
void clipSquircle(QPainter& painter, const QRectF& rect, qreal cornerRadius);

/// The look of a pressed control: shrunk about its centre and a little paler, easing in and out of it.
class PressEffect : public QGraphicsEffect
{
    Q_OBJECT
    Q_PROPERTY(qreal progress READ progress WRITE setProgress)

public:
    static constexpr qreal pressedScale = 0.95;
    static constexpr qreal pressedSaturation = 0.8;
    static constexpr std::chrono::milliseconds duration{200};

    explicit PressEffect(QObject* parent = nullptr);

    bool isPressed() const { return m_pressed; }
    void setPressed(bool pressed);
    /// 0 released, 1 pressed; between while easing.
    qreal progress() const { return m_progress; }
    void setProgress(qreal progress);
    qreal scale() const;
    qreal saturation() const;

protected:
    void draw(QPainter* painter) override;

private:
    bool m_pressed = false;
    qreal m_progress = 0;
    QPropertyAnimation* m_animation;
};

/// Gives `button` the pressed look while it is held down; the effect belongs to the button.
PressEffect* whenPressed(QAbstractButton* button);

/// Runs `perform` on the main thread once `delay` has passed since `signal` last fired (a burst runs it once,
/// and a delay of 0 still runs it on a later turn of the loop). It stops with `context`.
template <typename Sender, typename Signal, typename Perform>
QTimer* onDebounce(Sender* sender, Signal signal, std::chrono::milliseconds delay, QObject* context, Perform perform)
{
    auto* timer = new QTimer(context);
    timer->setSingleShot(true);
    timer->setInterval(delay);
    QObject::connect(timer, &QTimer::timeout, context, std::move(perform));
    QObject::connect(sender, signal, timer, [timer] { timer->start(); });
    return timer;
}

} // namespace Toolcrate::Modifiers
