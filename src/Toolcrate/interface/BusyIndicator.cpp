// SPDX-License-Identifier: GPL-3.0-or-later
#include "BusyIndicator.h"

#include <QPainter>
#include <QTimerEvent>

#include <chrono>
#include <cmath>

using namespace std::chrono_literals;

namespace Toolcrate
{

namespace
{

// Animates a ring of fading spokes from a repeating timer. Showing the widget starts the timer and
// hiding it stops it; each tick moves the phase on by one spoke and requests a repaint, which
// derives every spoke's opacity from that phase. Twelve steps of 80 ms make one turn last 960 ms.
constexpr auto spinStep = 80ms;

} // namespace

BusyIndicator::BusyIndicator(int side, QWidget* parent) : QWidget(parent), m_side(side)
{
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(qtTrId("loading"));
}

QSize BusyIndicator::sizeHint() const
{
    return {m_side, m_side};
}

void BusyIndicator::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_spin.start(int(spinStep.count()), this);
}

void BusyIndicator::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_spin.stop();
}

void BusyIndicator::timerEvent(QTimerEvent* event)
{
    // Timers other than the spin timer belong to the base class.
    if (event->timerId() != m_spin.timerId())
        return QWidget::timerEvent(event);
    m_phase = (m_phase + 1) % spokes;
    update();
}

void BusyIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = std::min(width(), height()) / 2.0;
    painter.translate(QRectF(rect()).center());
    QColor ink = palette().color(QPalette::WindowText);
    // Spokes fade behind the brightest one, the way the ring turns.
    for (int i = 0; i < spokes; ++i) {
        // Adding the spoke count keeps the remainder non-negative: at phase 2, spoke 2 gives 0,
        // spoke 1 gives 1 and spoke 3 gives 11. Opacity then falls from 1.0 to 0.2.
        const int behind = (m_phase - i + spokes) % spokes;
        ink.setAlphaF(static_cast<float>(1.0 - 0.8 * behind / (spokes - 1)));
        painter.setPen(QPen(ink, std::max<qreal>(1.5, radius / 6), Qt::SolidLine, Qt::RoundCap));
        // The quarter turn back puts spoke 0 at the top.
        const qreal angle = 2 * M_PI * i / spokes - M_PI / 2;
        const QPointF direction(std::cos(angle), std::sin(angle));
        painter.drawLine(direction * radius * 0.45, direction * radius * 0.85);
    }
}

} // namespace Toolcrate
