// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLayout>
#include <QList>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <optional>

namespace Toolcrate
{

/// Places its items left to right at their preferred sizes and starts a new row where the next one would not
/// fit the width. Rows sit in the width by the horizontal part of the alignment, items in their row's height by
/// the vertical part. The gaps are a fixed spacing, or else what the style sets between the two neighbours'
/// kinds of control. Main thread only.
class FlowLayout : public QLayout
{
    Q_OBJECT

public:
    /// The arrangement of one pass.
    struct FlowResult
    {
        struct Row
        {
            /// The indices of the row's items: [first, end).
            int first = 0;
            int end = 0;
            /// Each item's x from the row's left edge.
            QList<qreal> xOffsets;
            /// x 0, y the row's top, the row's used width and its tallest item's height.
            QRectF frame;
        };
        /// The widest row's width; the rows' heights and the gaps between them.
        QSizeF bounds{0, 0};
        QList<Row> rows;
    };
    /// The horizontal gap between the items at two indices, when no fixed spacing is set.
    using Gap = std::function<qreal(int previous, int current)>;

    /// The arrangement for a width: unspecified wraps at 10, one not finite keeps everything in one row.
    static FlowResult arrange(std::optional<qreal> width, const QList<QSizeF>& sizes, std::optional<qreal> spacing,
                              const Gap& gap, qreal lineGap);
    /// Where each item's top-left corner goes when the arrangement is placed in `bounds`.
    static QList<QPointF> positions(const FlowResult& result, const QList<QSizeF>& sizes, const QRectF& bounds,
                                    Qt::Alignment alignment);

    explicit FlowLayout(Qt::Alignment alignment = Qt::AlignCenter, std::optional<int> spacing = std::nullopt,
                        QWidget* parent = nullptr);
    ~FlowLayout() override;

    Qt::Alignment rowAlignment() const { return m_alignment; }
    std::optional<int> fixedSpacing() const { return m_spacing; }

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    /// All items in one row.
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    QList<QLayoutItem*> visibleItems() const;
    FlowResult arrangeItems(const QList<QLayoutItem*>& items, std::optional<qreal> width) const;
    qreal styleSpacing(const QLayoutItem* previous, const QLayoutItem* current, Qt::Orientation orientation) const;

    QList<QLayoutItem*> m_items;
    Qt::Alignment m_alignment;
    std::optional<int> m_spacing;
};

} // namespace Toolcrate
