// SPDX-License-Identifier: GPL-3.0-or-later
#include "Screens.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace Toolcrate::Screens
{

namespace
{

std::optional<double> firstScreenTop()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return std::nullopt;
    const QRect frame = screens.first()->geometry();
    return double(frame.y() + frame.height());
}

} // namespace

QScreen* current()
{
    const QPoint pointer = QCursor::pos();
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->geometry().contains(pointer))
            return screen;
    }
    return nullptr;
}

bool isDockHidden(const QScreen& screen)
{
    const QRect frame = screen.geometry();
    const QRect visible = screen.availableGeometry();
    return visible.left() == frame.left() && visible.right() == frame.right() && visible.bottom() == frame.bottom();
}

bool isInMenuBarOrDock(const QScreen& screen, QPointF point)
{
    return QRectF(screen.geometry()).contains(point) && !QRectF(screen.availableGeometry()).contains(point);
}

QPointF flippedVertically(QPointF point)
{
    const std::optional<double> top = firstScreenTop();
    return top ? QPointF(point.x(), *top - point.y()) : point;
}

QRectF flippedVertically(const QRectF& rect)
{
    const std::optional<double> top = firstScreenTop();
    return top ? QRectF(rect.x(), *top - rect.y() - rect.height(), rect.width(), rect.height()) : rect;
}

QRectF clamped(const QRectF& rect, const QRectF& bounds)
{
    double x = std::max(rect.x(), bounds.x());
    double y = rect.y();
    const double right = bounds.x() + bounds.width();
    const double top = bounds.y() + bounds.height();
    if (x + rect.width() > right)
        x -= x + rect.width() - right;
    if (y + rect.height() > top)
        y -= y + rect.height() - top;
    y = std::max(y, bounds.y());
    return {x, y, rect.width(), rect.height()};
}

QRectF inset(const QRectF& rect, const QMarginsF& insets)
{
    return {rect.x() + insets.left(), rect.y() + insets.bottom(), rect.width() - insets.left() - insets.right(),
            rect.height() - insets.top() - insets.bottom()};
}

} // namespace Toolcrate::Screens
