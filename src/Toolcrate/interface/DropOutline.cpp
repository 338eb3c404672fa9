// SPDX-License-Identifier: GPL-3.0-or-later
#include "DropOutline.h"

#include <QEvent>
#include <QPainter>

namespace Toolcrate
{

// Covers the parent with a transparent child that paints only a border. It needs a non-null
// parent, whose resize events it watches through an event filter to keep its geometry equal to the
// parent's rect.
DropOutline::DropOutline(QWidget* parent, qreal lineWidth) : QWidget(parent), m_lineWidth(lineWidth)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    parent->installEventFilter(this);
    setGeometry(parent->rect());
    raise();
}

void DropOutline::setColor(const QColor& color)
{
    if (m_color == color)
        return;
    m_color = color;
    // Children added to the parent since the last raise would otherwise cover the border.
    raise();
    update();
}

void DropOutline::setLineWidth(qreal lineWidth)
{
    m_lineWidth = lineWidth;
    update();
}

bool DropOutline::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void DropOutline::paintEvent(QPaintEvent*)
{
    if (m_lineWidth <= 0 || m_color.alpha() == 0)
        return;
    QPainter painter(this);
    QPen pen(m_color, m_lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    // The pen is centred on the rectangle's edge, so half its width would fall outside. At width 4
    // the rectangle moves in by 2 and the stroke covers 0 to 4.
    const qreal half = m_lineWidth / 2;
    painter.drawRect(QRectF(rect()).adjusted(half, half, -half, -half));
}

} // namespace Toolcrate
