// SPDX-License-Identifier: GPL-3.0-or-later
#include "PagerView.h"

#include <QMouseEvent>
#include <QVariantAnimation>

#include <cmath>

namespace Toolcrate
{

namespace
{

// A short, barely overshooting settle, close to a spring of 0.15 s response and 0.85 damping.
constexpr int springMilliseconds = 250;

} // namespace

// The binding must be readable already, as the first layout asks it for the index. Each spring
// step stores its value as the translation and lays out again, so drag and animation move the
// pages the same way.
PagerView::PagerView(int pageCount, QList<QWidget*> pages, Binding<int> currentIndex, QWidget* parent)
    : QWidget(parent), m_pageCount(pageCount), m_pages(std::move(pages)), m_currentIndex(std::move(currentIndex)),
      m_spring(new QVariantAnimation(this))
{
    m_spring->setDuration(springMilliseconds);
    m_spring->setEasingCurve(QEasingCurve(QEasingCurve::OutBack));
    connect(m_spring, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_translation = value.toDouble();
        layoutPages();
    });
    for (QWidget* page : m_pages) {
        page->setParent(this);
        watch(page);
    }
    layoutPages();
}

// Mouse events go to the innermost widget first, so the filter has to sit on every descendant, not
// just on the page. Installing it again on the same object does not make it run twice.
void PagerView::watch(QObject* object)
{
    object->installEventFilter(this);
    for (QObject* child : object->children())
        watch(child);
}

int PagerView::settledIndex(int currentIndex, double translation, double width, int pageCount)
{
    // Written as a negation so that a NaN width is caught as well.
    if (!(width > 0) || !std::isfinite(translation))
        return currentIndex;
    // Dragging left is negative: from page 1, -250 at width 400 gives 1 + 0.625, which rounds to
    // 2; -150 gives 1.375 and stays on 1.
    const double target = std::round(double(currentIndex) - translation / width);
    // Limits are applied before the cast, so a huge drag cannot overflow int. The upper limit
    // comes last and wins when there are no pages, a case std::clamp does not allow.
    return static_cast<int>(std::min(std::max(target, 0.0), double(pageCount - 1)));
}

void PagerView::sync()
{
    layoutPages();
}

void PagerView::layoutPages()
{
    const int width = this->width();
    // At width 400, index 1 and translation -100 the offset is -500, which puts pages 0, 1 and 2
    // at -500, -100 and 300.
    const double offset = -double(m_currentIndex.get()) * width + m_translation;
    for (qsizetype i = 0; i < m_pages.size(); ++i)
        m_pages.at(i)->setGeometry(int(std::lround(double(i) * width + offset)), 0, width, height());
}

void PagerView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutPages();
}

void PagerView::setTranslation(double translation)
{
    m_translation = translation;
    layoutPages();
}

void PagerView::press(QPointF globalPosition)
{
    m_spring->stop();
    m_pressPosition = globalPosition;
    m_isDragging = false;
}

void PagerView::move(QPointF globalPosition)
{
    if (!m_pressPosition)
        return;
    const QPointF moved = globalPosition - *m_pressPosition;
    // The distance counts in both directions, though only x moves the pages. Once a drag has begun
    // the test is skipped, so coming back within 10 pixels still follows the pointer.
    if (!m_isDragging && std::hypot(moved.x(), moved.y()) < minimumDragDistance)
        return;
    m_isDragging = true;
    m_spring->stop();
    setTranslation(moved.x());
}

void PagerView::release(QPointF globalPosition)
{
    if (!m_pressPosition)
        return;
    // Takes in the final position before the press is cleared, since move() does nothing without
    // one. An ignored event also travels up to the parents, so one release can arrive repeatedly;
    // after the reset the repeats return early.
    move(globalPosition);
    m_pressPosition.reset();
    if (!m_isDragging)
        return;
    m_isDragging = false;
    const int current = m_currentIndex.get();
    const int settled = settledIndex(current, m_translation, width(), m_pageCount);
    // Keep the pages where they are on screen while the index moves under them, then spring to rest.
    const double from = m_translation + double(settled - current) * width();
    // In the example from page 1 to 2 at width 400, translation -250 becomes 150: page 2 stood at
    // 800 - 400 - 250 = 150 and still does with the new index. The spring then runs from 150 to 0.
    m_currentIndex.set(settled);
    m_translation = from;
    m_spring->setStartValue(from);
    m_spring->setEndValue(0.0);
    m_spring->start();
}

bool PagerView::eventFilter(QObject* watched, QEvent* event)
{
    // The pages see their own clicks; the pager only watches the pointer go by.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (auto* mouse = static_cast<QMouseEvent*>(event); mouse->button() == Qt::LeftButton)
            press(mouse->globalPosition());
        break;
    case QEvent::MouseMove:
        move(static_cast<QMouseEvent*>(event)->globalPosition());
        break;
    case QEvent::MouseButtonRelease:
        if (auto* mouse = static_cast<QMouseEvent*>(event); mouse->button() == Qt::LeftButton)
            release(mouse->globalPosition());
        break;
    case QEvent::ChildAdded:
        // Covers widgets added to a page later; being watched themselves, they report their own
        // new children too.
        watch(static_cast<QChildEvent*>(event)->child());
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void PagerView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        press(event->globalPosition());
}

void PagerView::mouseMoveEvent(QMouseEvent* event)
{
    move(event->globalPosition());
}

void PagerView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        release(event->globalPosition());
}

} // namespace Toolcrate
