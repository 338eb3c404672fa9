// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/list/LayoutMetrics.h"

#include <QHash>
#include <QStyledItemDelegate>

namespace Clipnest
{

struct ClipboardItem;

/// Draws every clip cell of a list: a rounded box with a header (source icon, date or name), the content of
/// the clip's kind, in the square displays a footer (kind and info text), and the lock. One painter per kind;
/// no widget per cell, so a list of any length costs only its visible rows. Texts come from the stored
/// preview, never the clip's full text. Main thread only.
class ClipCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit ClipCellDelegate(ListDisplay display, QObject* parent = nullptr);

    ListDisplay display() const { return m_display; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    /// The size of a clip's cell in the vertical display: the header, the content by kind (a text's measured
    /// preview between 10 and 100 high, plus 10) and the padding.
    static QSize estimatedSize(const ClipboardItem& item, const QFont& bodyFont);
    /// The side of the pictures decoded for a cell's content, in device-independent pixels.
    static QSize pictureSize(ListDisplay display);

private:
    ListDisplay m_display;
    // Measuring a preview is the costly part of laying out the vertical list; a preview keeps its height.
    mutable QHash<QString, int> m_textHeights;
};

} // namespace Clipnest
