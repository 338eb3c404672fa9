// SPDX-License-Identifier: GPL-3.0-or-later
#include "FlowLayout.h"

#include <QStyle>
#include <QWidget>

#include <cmath>
#include <limits>

namespace Toolcrate
{

// Wraps items into rows in two pure steps and wires them into a Qt layout. `arrange` groups sizes
// into rows for a width, and `positions` turns those rows into points inside a rectangle. The
// layout's size queries and `setGeometry` all go through `arrangeItems`, so measuring and placing
// break rows by the same rule. Both steps address items by index, so they must be given the same
// list of sizes.
FlowLayout::FlowResult FlowLayout::arrange(std::optional<qreal> width, const QList<QSizeF>& sizes,
                                           std::optional<qreal> spacing, const Gap& gap, qreal lineGap)
{
    qreal w = width.value_or(10);
    if (!std::isfinite(w))
        w = std::numeric_limits<qreal>::max();
    const qreal rowGap = spacing.value_or(lineGap);

    FlowResult result;
    int count = 0;
    // The used width is kept rather than the remaining one: with no finite width, W minus a few pixels is W.
    qreal used = 0;
    qreal rowHeight = 0;
    qreal y = 0;
    QList<qreal> offsets;
    // Closes the row that ends at item `last` and resets the row state. With `last` 4 and a count
    // of 3, the row is [2, 5).
    const auto finishRow = [&](int last) {
        FlowResult::Row row;
        row.first = last - std::max(count - 1, 0);
        row.end = last + 1;
        row.xOffsets = offsets;
        row.frame = QRectF(0, y, used, rowHeight);
        result.bounds.setWidth(std::max(result.bounds.width(), used));
        // The gap counts from the second row on, which is why the row is appended afterwards.
        // Heights 20 and 30 with a gap of 8 give 58.
        result.bounds.setHeight(result.bounds.height() + rowHeight + (result.rows.isEmpty() ? 0 : rowGap));
        result.rows.append(row);
        y += rowHeight + rowGap;
        count = 0;
        rowHeight = 0;
        offsets.clear();
        used = 0;
    };
    const auto gapBefore = [&](int i) -> qreal {
        if (count == 0)
            return 0;
        return spacing ? *spacing : gap(i - 1, i);
    };
    // At width 100 with a gap of 10, widths 40, 50 and 30 give offsets 0 and 50 in a full first
    // row; the third item starts the next row at 0.
    for (int i = 0; i < sizes.size(); ++i) {
        const QSizeF size = sizes.at(i);
        // Strictly less: an item that fills the rest exactly stays in the row.
        if (i > 0 && w - used < size.width() + gapBefore(i))
            finishRow(i - 1);
        // Asked again because `finishRow` may have reset the count, and the first item of a row
        // has no gap before it.
        const qreal before = gapBefore(i);
        offsets.append(used + before);
        used += size.width() + before;
        rowHeight = std::max(rowHeight, size.height());
        ++count;
        if (i == sizes.size() - 1)
            finishRow(i);
    }
    return result;
}

QList<QPointF> FlowLayout::positions(const FlowResult& result, const QList<QSizeF>& sizes, const QRectF& bounds,
                                     Qt::Alignment alignment)
{
    QList<QPointF> points(sizes.size());
    const Qt::Alignment horizontal = alignment & (Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter | Qt::AlignJustify);
    const Qt::Alignment vertical = alignment & Qt::AlignVertical_Mask;
    // Anything other than top or bottom centres the item in its row, baseline included.
    const qreal factor = vertical == Qt::AlignTop ? 0 : vertical == Qt::AlignBottom ? 1 : 0.5;
    for (const FlowResult::Row& row : result.rows) {
        if (row.first >= row.end)
            continue;
        // Negative when one item is wider than the bounds: a centred row then overhangs on both
        // sides, a right-aligned one on the left.
        const qreal free = bounds.width() - row.frame.width();
        const qreal shift = horizontal == Qt::AlignLeft ? 0 : horizontal == Qt::AlignRight ? free : free * 0.5;
        for (int k = row.first; k < row.end; ++k) {
            const qreal x = shift + row.frame.x() + row.xOffsets.at(k - row.first) + bounds.left();
            // An item 10 high in a row 30 high sits 0, 10 or 20 below the row's top for top,
            // centre or bottom.
            const qreal y = row.frame.y() + (row.frame.height() - sizes.at(k).height()) * factor + bounds.top();
            points[k] = QPointF(x, y);
        }
    }
    return points;
}

FlowLayout::FlowLayout(Qt::Alignment alignment, std::optional<int> spacing, QWidget* parent)
    : QLayout(parent), m_alignment(alignment), m_spacing(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // The layout owns the items it still holds; those removed by `takeAt` belong to the caller.
    qDeleteAll(m_items);
}

void FlowLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
}

int FlowLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem* FlowLayout::itemAt(int index) const
{
    // Gives null for an index out of range, which is how Qt's walks over a layout find its end.
    return m_items.value(index);
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    return {};
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

// Takes the margins off the width before wrapping and adds the vertical ones to the result,
// matching the contents rect that `setGeometry` fills.
int FlowLayout::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    const FlowResult result = arrangeItems(visibleItems(), width - margins.left() - margins.right());
    return int(std::ceil(result.bounds.height())) + margins.top() + margins.bottom();
}

QSize FlowLayout::minimumSize() const
{
    // Every item on a row of its own.
    QSize size;
    // Uses the preferred size rather than the minimum, because items are never placed smaller than
    // that.
    for (const QLayoutItem* item : visibleItems())
        size = size.expandedTo(item->sizeHint());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize FlowLayout::sizeHint() const
{
    // Infinity has to be passed explicitly, as an unset width would wrap at 10.
    const FlowResult result = arrangeItems(visibleItems(), std::numeric_limits<qreal>::infinity());
    const QMargins margins = contentsMargins();
    return QSize(int(std::ceil(result.bounds.width())), int(std::ceil(result.bounds.height()))) +
           QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    // One list feeds the arrangement, the sizes and the final loop, so index i means the same item
    // in all three.
    const QList<QLayoutItem*> items = visibleItems();
    const QRect area = contentsRect();
    const FlowResult result = arrangeItems(items, area.width());
    QList<QSizeF> sizes;
    for (const QLayoutItem* item : items)
        sizes.append(item->sizeHint());
    const QList<QPointF> points = positions(result, sizes, area, m_alignment);
    for (qsizetype i = 0; i < items.size(); ++i)
        items.at(i)->setGeometry(QRect(points.at(i).toPoint(), sizes.at(i).toSize()));
}

QList<QLayoutItem*> FlowLayout::visibleItems() const
{
    QList<QLayoutItem*> items;
    for (QLayoutItem* item : m_items) {
        // Hidden widgets report empty; leaving them out keeps them from adding gaps.
        if (!item->isEmpty())
            items.append(item);
    }
    return items;
}

FlowLayout::FlowResult FlowLayout::arrangeItems(const QList<QLayoutItem*>& items, std::optional<qreal> width) const
{
    QList<QSizeF> sizes;
    for (const QLayoutItem* item : items)
        sizes.append(item->sizeHint());
    // A fixed spacing also replaces the gap between rows, since `arrange` prefers it to `lineGap`.
    const std::optional<qreal> spacing = m_spacing ? std::optional<qreal>(*m_spacing) : std::nullopt;
    // Captures the list by reference, which holds because the gap is used only during the
    // `arrange` call below.
    const Gap gap = [this, &items](int previous, int current) {
        return styleSpacing(items.at(previous), items.at(current), Qt::Horizontal);
    };
    const qreal lineGap = items.isEmpty() ? 0 : styleSpacing(nullptr, nullptr, Qt::Vertical);
    return arrange(width, sizes, spacing, gap, lineGap);
}

qreal FlowLayout::styleSpacing(const QLayoutItem* previous, const QLayoutItem* current,
                               Qt::Orientation orientation) const
{
    QWidget* owner = parentWidget();
    const QStyle* style = owner ? owner->style() : nullptr;
    if (!style)
        return 0;
    const auto kind = [](const QLayoutItem* item) {
        return item ? item->controlTypes() : QSizePolicy::ControlTypes(QSizePolicy::DefaultType);
    };
    // A negative result means the style gives no spacing for this pair of controls, so its general
    // layout metric is used, floored at 0.
    const int between = style->combinedLayoutSpacing(kind(previous), kind(current), orientation, nullptr, owner);
    if (between >= 0)
        return between;
    return std::max(0, style->pixelMetric(orientation == Qt::Horizontal ? QStyle::PM_LayoutHorizontalSpacing
                                                                        : QStyle::PM_LayoutVerticalSpacing,
                                          nullptr, owner));
}

} // namespace Toolcrate
