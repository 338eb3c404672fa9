// SPDX-License-Identifier: GPL-3.0-or-later
#include "StarsView.h"

#include "Toolcrate/interface/Symbol.h"

#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace Toolcrate
{

// Draws a rating as two rows of symbols laid over each other. `sizeHint` gives the row's width,
// `filledWidth` takes the value's share of it, and `paintEvent` draws the `star` row, then the
// `star.fill` row clipped to that share. The symbols are as high as the font, and a negative total
// counts as none.
StarsView::StarsView(double value, int total, std::optional<int> spacing, QWidget* parent)
    : QWidget(parent), m_value(value), m_total(std::max(total, 0)), m_spacing(spacing)
{}

void StarsView::setValue(double value)
{
    m_value = value;
    update();
}

int StarsView::starSize() const
{
    return fontMetrics().height();
}

int StarsView::spacing() const
{
    return m_spacing ? *m_spacing : style()->layoutSpacing(QSizePolicy::Label, QSizePolicy::Label, Qt::Horizontal);
}

QSize StarsView::sizeHint() const
{
    if (m_total == 0)
        return {0, starSize()};
    // A style may report a negative spacing, which counts as 0 here and in the painting. Five
    // symbols of 16 with gaps of 4 make 5 * 16 + 4 * 4 = 96.
    return {m_total * starSize() + (m_total - 1) * std::max(spacing(), 0), starSize()};
}

double StarsView::filledWidth() const
{
    if (m_total == 0)
        return 0;
    const double share = std::clamp(m_value / m_total, 0.0, 1.0);
    return sizeHint().width() * share;
}

void StarsView::paintEvent(QPaintEvent*)
{
    if (m_total == 0)
        return;
    QPainter painter(this);
    const QColor color = palette().color(QPalette::WindowText);
    const int side = starSize();
    const qreal ratio = devicePixelRatioF();
    const QPixmap outline = Symbol::image(u"star", side, color, ratio);
    const QPixmap filled = Symbol::image(u"star.fill", side, color, ratio);
    const int left = (width() - sizeHint().width()) / 2;
    const int top = (height() - side) / 2;
    const auto drawRow = [&](const QPixmap& star) {
        for (int i = 0; i < m_total; ++i)
            painter.drawPixmap(left + i * (side + std::max(spacing(), 0)), top, star);
    };
    drawRow(outline);
    // The clip starts at the centred row, not at the widget's edge.
    painter.setClipRect(QRectF(left, 0, filledWidth(), height()));
    drawRow(filled);
}

} // namespace Toolcrate
