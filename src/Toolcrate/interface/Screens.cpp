// SPDX-License-Identifier: GPL-3.0-or-later
#include "Screens.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace Toolcrate::Screens
{

namespace
{

// Answers questions about screen geometry and fits windows into a free area. Nothing is cached:
// screens, pointer and window are read anew at each call. Both flips measure from
// `firstScreenTop`, so flipping twice gives the start value back while the first screen stays the
// same. `clamped` and `inset` count y upwards, `keptInside` and the window functions downwards, so
// a rectangle needs a flip between the two groups. `fitIntoArea` joins `frameMargins` and
// `keptInside`.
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

bool arePanelsHidden(const QScreen& screen)
{
    const QRect frame = screen.geometry();
    const QRect visible = screen.availableGeometry();
    return visible.left() == frame.left() && visible.right() == frame.right() && visible.bottom() == frame.bottom();
}

bool isInPanel(const QScreen& screen, QPointF point)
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
    // The height goes off too, because the origin moves from the top edge to the bottom one: with
    // a first screen from 0 to 1080, y 100 and height 200 give 780.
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

QMargins frameMargins(const QWidget& window)
{
    const QRect inner = window.geometry();
    const QRect outer = window.frameGeometry();
    // A hidden window, or one whose frame equals its content, has no measured frame yet, so the
    // estimate below serves.
    if (window.isVisible() && outer != inner)
        return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                outer.bottom() - inner.bottom()};
    const int border = std::max(4, window.style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth));
    const int title = std::max(28, window.style()->pixelMetric(QStyle::PM_TitleBarHeight) + border);
    return {border, title, border, border};
}

QRect keptInside(const QRect& rect, const QRect& bounds)
{
    QRect kept = rect;
    // `right()` is the last column inside, hence the + 1: bounds of 0 to 99 and a width of 30
    // allow a left edge up to 70. The inner max keeps the upper limit from falling below the lower
    // one, which `std::clamp` requires.
    kept.moveLeft(std::clamp(rect.left(), bounds.left(), std::max(bounds.left(), bounds.right() - rect.width() + 1)));
    kept.moveTop(std::clamp(rect.top(), bounds.top(), std::max(bounds.top(), bounds.bottom() - rect.height() + 1)));
    return kept;
}

void fitIntoAvailableArea(QWidget& window, const QScreen& screen, bool centres)
{
    fitIntoArea(window, screen.availableGeometry(), centres);
}

void fitIntoArea(QWidget& window, const QRect& area, bool centres)
{
    const QMargins frame = frameMargins(window);
    // The minimum size comes last so that it wins over the area.
    const QSize size = window.size().boundedTo(area.size().shrunkBy(frame)).expandedTo(window.minimumSize());
    window.resize(size);
    // A window's position is its frame's.
    QRect outer(window.pos(), size.grownBy(frame));
    if (centres)
        outer.moveCenter(area.center());
    window.move(keptInside(outer, area).topLeft());
}

} // namespace Toolcrate::Screens
