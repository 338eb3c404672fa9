// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegionPicker.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

using namespace Qt::Literals::StringLiterals;

namespace Platform
{

namespace
{

// Shows a still picture of a screen and turns one mouse drag over it into a cropped image. A left
// press sets the anchor, moves update the pointer, and painting and release both derive the
// rectangle from these two through selection(). Release, Escape and any other button all end in
// finish(), which emits the result and closes the window. Coordinates stay in widget units until
// the size label or the crop needs the grab's device pixels.
constexpr QColor dimColor(0, 0, 0, 110);
constexpr QColor frameColor(80, 160, 255);

} // namespace

RegionPicker::RegionPicker(QPixmap grab, const QRect& screenGeometry, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint),
      m_grab(std::move(grab))
{
    setAttribute(Qt::WA_DeleteOnClose);
    // paintEvent covers the whole widget with the grab, so Qt need not clear the background first.
    // Painting that left a gap would show stale pixels there.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
    setMouseTracking(true);
    setWindowTitle(u"Clipnest"_s);
    setGeometry(screenGeometry);
}

// Only a visible widget can grab the mouse, so show() comes before the grabs.
void RegionPicker::start()
{
    show();
    raise();
    activateWindow();
    // The window manager does not manage this window, so the keyboard and the pointer are taken outright:
    // Escape must reach the picker whatever window had the focus.
    grabKeyboard();
    grabMouse();
}

// Taking the minimum and the absolute difference lets the drag run in any direction: anchor (50,
// 40) and pointer (20, 60) give x 20, y 40, width 30, height 20.
QRect RegionPicker::selection() const
{
    if (!m_anchor)
        return {};
    // The corners are where the pointer went down and where it is now; the far one lies outside the region.
    return QRect(QPoint(std::min(m_anchor->x(), m_pointer.x()), std::min(m_anchor->y(), m_pointer.y())),
                 QSize(std::abs(m_pointer.x() - m_anchor->x()), std::abs(m_pointer.y() - m_anchor->y())));
}

void RegionPicker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(rect(), m_grab);
    const QRect picked = selection();
    const QRegion outside = QRegion(rect()).subtracted(picked);
    for (const QRect& part : outside)
        painter.fillRect(part, dimColor);
    if (picked.isEmpty())
        return;
    painter.setPen(QPen(frameColor, 1));
    // A one-pixel outline reaches one pixel past its rectangle's width and height, so the
    // rectangle shrinks by one to keep the frame inside the picked area.
    painter.drawRect(picked.adjusted(0, 0, -1, -1));
    const qreal ratio = m_grab.devicePixelRatio();
    const QString size =
        QString::number(qRound(picked.width() * ratio)) + u" × "_s + QString::number(qRound(picked.height() * ratio));
    painter.setPen(Qt::white);
    painter.drawText(picked.bottomLeft() + QPoint(2, fontMetrics().height() + 2), size);
}

void RegionPicker::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        finish(std::nullopt);
}

void RegionPicker::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        finish(std::nullopt);
        return;
    }
    m_anchor = event->position().toPoint();
    m_pointer = *m_anchor;
    update();
}

void RegionPicker::mouseMoveEvent(QMouseEvent* event)
{
    m_pointer = event->position().toPoint();
    if (m_anchor)
        update();
}

void RegionPicker::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_anchor)
        return;
    m_pointer = event->position().toPoint();
    // With the mouse grabbed, the drag can end outside the window, so the region is clipped to
    // what the grab covers.
    const QRect picked = selection() & rect();
    if (picked.width() < 2 || picked.height() < 2) {
        finish(std::nullopt);
        return;
    }
    const qreal ratio = m_grab.devicePixelRatio();
    // At a ratio of 1.5, a region at (10, 20) of 30 by 40 is cut from pixel (15, 30) with 45 by 60
    // pixels.
    const QRect pixels(qRound(picked.x() * ratio), qRound(picked.y() * ratio), qRound(picked.width() * ratio),
                       qRound(picked.height() * ratio));
    finish(m_grab.copy(pixels).toImage());
}

void RegionPicker::finish(std::optional<QImage> picture)
{
    if (m_finished)
        return;
    m_finished = true;
    // The grabs are released and the window hidden before the signal, so receivers run with input
    // free again.
    releaseMouse();
    releaseKeyboard();
    hide();
    emit finished(std::move(picture));
    close();
}

} // namespace Platform
