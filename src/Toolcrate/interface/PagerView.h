// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Toolcrate/interface/Binding.h"

#include <QList>
#include <QWidget>

class QVariantAnimation;

namespace Toolcrate
{

/// Pages side by side, one pager-width each, shifted so the current page shows. A horizontal drag of at least
/// 10 pixels moves the pages with the pointer; when it ends the pager settles on the page it was dragged to,
/// with a short spring, and writes that index through its binding. Only drags change the index; a change from
/// outside moves the pages at once (`sync`). The pages' own clicks keep working. Main thread; owns its pages.
class PagerView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int minimumDragDistance = 10;

    PagerView(int pageCount, QList<QWidget*> pages, Binding<int> currentIndex, QWidget* parent = nullptr);

    /// The index a drag of `translation` pixels lands on: (current - translation / width) rounded half away
    /// from zero, kept within 0 ... pageCount - 1 (so -1 without pages). A width of 0 keeps the index.
    static int settledIndex(int currentIndex, double translation, double width, int pageCount);

    int pageCount() const { return m_pageCount; }
    const QList<QWidget*>& pages() const { return m_pages; }
    /// Horizontal distance of the drag in progress; 0 at rest.
    double translation() const { return m_translation; }
    /// Places the pages for the bound index again, after its owner changed it.
    void sync();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void watch(QObject* object);
    void press(QPointF globalPosition);
    void move(QPointF globalPosition);
    void release(QPointF globalPosition);
    void setTranslation(double translation);
    void layoutPages();

    int m_pageCount;
    QList<QWidget*> m_pages;
    Binding<int> m_currentIndex;
    double m_translation = 0;
    std::optional<QPointF> m_pressPosition;
    bool m_isDragging = false;
    QVariantAnimation* m_spring = nullptr;
};

} // namespace Toolcrate
