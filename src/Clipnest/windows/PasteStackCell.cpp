// SPDX-License-Identifier: GPL-3.0-or-later
#include "PasteStackCell.h"

#include "Clipnest/paste/PasteStack.h"
#include "Clipnest/windows/PasteStackListModel.h"
#include "Toolcrate/interface/Modifiers.h"
#include "Toolcrate/interface/Shapes.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextLayout>

namespace Clipnest
{

namespace
{

// Paints one row of the paste stack and reports how tall that row must be. Both jobs ask the same
// question, whether the image role holds a valid value, and treat the row as a picture of fixed
// height or as wrapped text. The gap between rows is part of the reported height and is taken off
// the bottom again before painting, so the two must change together.
QRect plateRect(const QStyleOptionViewItem& option)
{
    return option.rect.adjusted(0, 0, 0, -PasteStackCell::spacing);
}

// Fits the image to the fixed height and keeps its proportions: 200 x 100 becomes 100 x 50. A null
// image gets width 0, and that test also keeps the division away from a zero height.
QSize scaledImageSize(const QImage& image)
{
    if (image.isNull() || image.height() == 0)
        return {0, PasteStackCell::imageHeight};
    const double width = static_cast<double>(image.width()) * PasteStackCell::imageHeight / image.height();
    // A 1 x 400 image works out at 0.125, which truncates to 0; the lower bound keeps it one pixel
    // wide.
    return {std::max(1, static_cast<int>(width)), PasteStackCell::imageHeight};
}

} // namespace

void PasteStackCell::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF plate = plateRect(option);
    const QPainterPath shape = Toolcrate::Shapes::continuousRoundedRect(plate, cornerRadius);
    // A thin, slightly see-through plate over the window background. The application's base colour, since the
    // list's own is cleared to let the window show through.
    QColor fill = QGuiApplication::palette().color(QPalette::Base);
    fill.setAlphaF(0.7f);
    painter->fillPath(shape, fill);
    painter->setClipPath(shape);

    const QRect content = plate.toRect().adjusted(padding, padding, -padding, -padding);
    const QVariant imageValue = index.data(PasteStackListModel::ImageRole);
    if (imageValue.isValid()) {
        const QImage image = imageValue.value<QImage>();
        QSize size = scaledImageSize(image);
        // An image too wide for the row shrinks again: 600 x 100 gives 300 x 50, and in 284 px of
        // content that becomes 284 x 47, centred vertically below.
        if (size.width() > content.width())
            size = size.scaled(content.width(), imageHeight, Qt::KeepAspectRatio);
        const QRect target(QPoint(content.left(), content.top() + (content.height() - size.height()) / 2), size);
        painter->save();
        Toolcrate::Modifiers::clipSquircle(*painter, target, cornerRadius);
        painter->drawImage(target, image);
        painter->restore();
    } else {
        painter->setPen(option.palette.color(QPalette::Text));
        painter->setFont(option.font);
        painter->drawText(content, Qt::AlignLeading | Qt::AlignVCenter | Qt::TextWordWrap,
                          index.data(Qt::DisplayRole).toString());
    }

    // The outline follows the same edge as the clip, which would otherwise trim it.
    painter->setClipping(false);
    if (option.state & QStyle::State_Selected) {
        painter->setPen(QPen(option.palette.color(QPalette::Highlight), 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(Toolcrate::Shapes::strokedInside(plate, cornerRadius, 1));
    }
    painter->restore();
}

QSize PasteStackCell::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int width = option.rect.width() > 0 ? option.rect.width() : 300;
    int height = imageHeight;
    if (!index.data(PasteStackListModel::ImageRole).isValid()) {
        const QFontMetrics metrics(option.font);
        // Wraps at the row's width less the padding on both sides, as the painted text does.
        const QRect bounds =
            metrics.boundingRect(QRect(0, 0, width - 2 * padding, maximumHeight * 4),
                                 Qt::AlignLeading | Qt::TextWordWrap, index.data(Qt::DisplayRole).toString());
        // Empty text still gets the height of one line.
        height = std::max(metrics.height(), bounds.height());
    }
    // The limit applies to the plate and the gap comes on top: an image row is 50 + 16 + 4 = 70,
    // and text 200 px tall is cut to 100 + 4 = 104.
    return {width, std::min(height + 2 * padding, maximumHeight) + spacing};
}

} // namespace Clipnest
