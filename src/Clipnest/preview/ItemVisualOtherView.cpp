// SPDX-License-Identifier: GPL-3.0-or-later
#include "ItemVisualOtherView.h"

#include "Clipnest/enrichment/DateText.h"
#include "Toolcrate/interface/Color.h"
#include "Toolcrate/interface/Symbol.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

namespace
{
// Shows a byte count beneath a symbol, both built once in the constructor. The symbol is a pixmap
// with its colour baked in, so changeEvent() has paintSymbol() render it again when the palette or
// style changes. The count lives in the label's text alone, where sizeText() reads it back.
constexpr int symbolWidth = 60;
}

ItemVisualOtherView::ItemVisualOtherView(const ItemContent::Other& other, QWidget* parent)
    : QWidget(parent), m_symbol(new QLabel(this)), m_size(new QLabel(DateText::byteCountText(other.size), this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(16);
    // This stretch and its twin below share the spare height equally, which keeps the pair centred
    // vertically.
    layout->addStretch();
    layout->addWidget(m_symbol, 0, Qt::AlignHCenter);
    layout->addWidget(m_size, 0, Qt::AlignHCenter);
    layout->addStretch();
    m_size->setTextInteractionFlags(Qt::TextSelectableByMouse);
    paintSymbol();
}

QString ItemVisualOtherView::sizeText() const
{
    return m_size->text();
}

void ItemVisualOtherView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        paintSymbol();
    QWidget::changeEvent(event);
}

void ItemVisualOtherView::paintSymbol()
{
    m_symbol->setPixmap(Toolcrate::Symbol::image(u"cylinder.fill"_s, symbolWidth,
                                                 Toolcrate::Color::secondaryLabel(palette()), devicePixelRatioF()));
}

} // namespace Clipnest
