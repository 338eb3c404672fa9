// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStyledItemDelegate>

namespace Clipnest
{

/// Draws one paste-stack entry: its image 50 px high, or else its text, on a rounded plate at most 100 px
/// high, with a 1 px accent outline when the entry is selected (the list draws no highlight of its own).
class PasteStackCell : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int padding = 8;
    static constexpr int cornerRadius = 8;
    static constexpr int imageHeight = 50;
    static constexpr int maximumHeight = 100;
    /// Room between two rows.
    static constexpr int spacing = 4;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace Clipnest
