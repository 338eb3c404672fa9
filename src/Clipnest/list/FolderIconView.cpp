// SPDX-License-Identifier: GPL-3.0-or-later
#include "FolderIconView.h"

#include "Clipnest/model/Folder.h"
#include "Toolcrate/interface/Symbol.h"

#include <QPainter>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

// Draws a collection's symbol in one colour, either as a widget or as a plain pixmap. Both ways
// meet in pixmap(), which swaps in the folder symbol where needed, tints the picture and fades it.
// paintEvent renders it anew from the stored symbol, colour and size on each paint, so the setters
// only store a value and ask for a repaint, and nothing cached can go stale.
FolderIconView::FolderIconView(QString symbol, QColor color, int size, QWidget* parent)
    : QWidget(parent), m_symbol(std::move(symbol)), m_color(std::move(color)), m_size(size)
{
    setFixedSize(size, size);
}

FolderIconView* FolderIconView::of(const Folder& folder, int size, QWidget* parent)
{
    auto* view = new FolderIconView(Folder::symbol(folder.icon), drawnColor(folder), size, parent);
    view->setToolTip(folder.name);
    return view;
}

QString FolderIconView::drawnSymbol(const QString& symbol)
{
    return Toolcrate::Symbol::isAvailable(symbol) ? symbol : u"folder.fill"_s;
}

QPixmap FolderIconView::pixmap(const QString& symbol, const QColor& color, int size, qreal devicePixelRatio)
{
    // Tinted opaque, then faded: a see-through tint over a theme icon would let the icon's own colours show.
    QColor solid = color;
    solid.setAlphaF(1.0f);
    const QPixmap tinted = Toolcrate::Symbol::image(drawnSymbol(symbol), size, solid, devicePixelRatio);
    if (color.alphaF() >= 1.0f)
        return tinted;
    // size() counts device pixels, so the ratio has to be set before the painter opens; otherwise
    // the tinted picture would be drawn at the wrong scale.
    QPixmap faded(tinted.size());
    faded.setDevicePixelRatio(devicePixelRatio);
    // A new pixmap starts with undefined content, which would show through the faded picture.
    faded.fill(Qt::transparent);
    QPainter painter(&faded);
    painter.setOpacity(color.alphaF());
    painter.drawPixmap(0, 0, tinted);
    return faded;
}

void FolderIconView::setSymbol(const QString& symbol)
{
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    update();
}

void FolderIconView::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void FolderIconView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A widget 40 wide with a size of 24 starts the square at (40 - 24) / 2 = 8.
    const QRect square(QPoint((width() - m_size) / 2, (height() - m_size) / 2), QSize(m_size, m_size));
    painter.drawPixmap(square, pixmap(m_symbol, m_color, m_size, devicePixelRatioF()));
}

} // namespace Clipnest
