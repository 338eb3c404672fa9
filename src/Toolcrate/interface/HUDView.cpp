// SPDX-License-Identifier: GPL-3.0-or-later
#include "HUDView.h"

#include "Toolcrate/interface/BusyIndicator.h"
#include "Toolcrate/interface/Shapes.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace Toolcrate
{

HUDView::HUDView(QSize size, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus | Qt::WindowStaysOnTopHint),
      m_indicator(new BusyIndicator(BusyIndicator::defaultSize * 3 / 2, this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(size);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_indicator, 0, Qt::AlignCenter);
    // Without a compositing manager the corners would show whatever the server leaves there; the shape cuts
    // them away on every desktop.
    if (!size.isEmpty())
        setMask(QRegion(Shapes::continuousRoundedRect(QRectF(rect()), cornerRadius).toFillPolygon().toPolygon()));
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
}

void HUDView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The plate: the window colour with a faint edge. It stays opaque: without a compositing manager a
    // see-through plate shows darker than the window it stands on.
    const QColor plate = palette().color(QPalette::Window);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.fillPath(Shapes::continuousRoundedRect(QRectF(rect()), cornerRadius), plate);
    QColor edge = palette().color(QPalette::WindowText);
    edge.setAlphaF(0.15f);
    painter.setPen(QPen(edge, 1));
    painter.drawPath(Shapes::strokedInside(QRectF(rect()), cornerRadius, 1));
}

} // namespace Toolcrate
