// SPDX-License-Identifier: GPL-3.0-or-later
#include "HUDView.h"

#include "Toolcrate/interface/Shapes.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QTimerEvent>

#include <chrono>
#include <cmath>

using namespace std::chrono_literals;

namespace Toolcrate
{

namespace
{

constexpr int spokes = 12;
constexpr auto spinStep = 80ms;

} // namespace

HUDView::HUDView(QSize size, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(size);
    setAccessibleName(qtTrId("loading"));
}

void HUDView::showCentred()
{
    QRect area;
    if (parentWidget())
        area = parentWidget()->window()->frameGeometry();
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    move(area.center() - rect().center());
    show();
}

void HUDView::setVisible(bool visible)
{
    // X11 maps no window without area.
    if (visible && size().isEmpty())
        return;
    QWidget::setVisible(visible);
    if (visible)
        m_spin.start(int(spinStep.count()), this);
    else
        m_spin.stop();
}

void HUDView::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_spin.timerId())
        return QWidget::timerEvent(event);
    m_phase = (m_phase + 1) % spokes;
    update();
}

void HUDView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The plate: the window colour, slightly see-through, with a faint edge.
    QColor plate = palette().color(QPalette::Window);
    plate.setAlphaF(0.88f);
    const QPainterPath shape = Shapes::continuousRoundedRect(QRectF(rect()), cornerRadius);
    painter.fillPath(shape, plate);
    QColor edge = palette().color(QPalette::WindowText);
    edge.setAlphaF(0.12f);
    painter.setPen(QPen(edge, 1));
    painter.drawPath(Shapes::strokedInside(QRectF(rect()), cornerRadius, 1));

    // The indicator: spokes fading behind the brightest one.
    const qreal radius = std::min<qreal>(indicatorSize, std::min(width(), height())) / 2;
    painter.translate(QRectF(rect()).center());
    QColor ink = palette().color(QPalette::WindowText);
    for (int i = 0; i < spokes; ++i) {
        const int behind = (m_phase - i + spokes) % spokes;
        ink.setAlphaF(static_cast<float>(1.0 - 0.75 * behind / (spokes - 1)));
        painter.setPen(QPen(ink, std::max<qreal>(2, radius / 7), Qt::SolidLine, Qt::RoundCap));
        const qreal angle = 2 * M_PI * i / spokes - M_PI / 2;
        const QPointF direction(std::cos(angle), std::sin(angle));
        painter.drawLine(direction * radius * 0.45, direction * radius * 0.9);
    }
}

} // namespace Toolcrate
