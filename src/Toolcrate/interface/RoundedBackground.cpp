// SPDX-License-Identifier: GPL-3.0-or-later
#include "RoundedBackground.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace Toolcrate
{

// Paints a rounded plate behind one content widget. The constructor puts the content in a layout
// without margins, so it fills the plate and becomes its child; material and radius stay fixed
// from then on. Each paint asks `color()` afresh, so a palette change shows at the next paint.
RoundedBackground::RoundedBackground(QWidget* content, Material material, int cornerRadius, QWidget* parent)
    : QWidget(parent), m_material(material), m_cornerRadius(cornerRadius)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
}

QColor RoundedBackground::color() const
{
    const QColor window = palette().color(QPalette::Window);
    switch (m_material) {
    case Material::sidebar:
        // A shade off the window colour, towards the text colour, in light and dark palettes alike.
        return window.lightnessF() > 0.5 ? window.darker(104) : window.lighter(115);
    case Material::popover:
        return palette().color(QPalette::Base);
    case Material::windowBackground:
        break;
    }
    return window;
}

void RoundedBackground::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // Just the rounded shape is filled; the corner areas outside it are left unpainted here.
    path.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
    painter.fillPath(path, color());
}

} // namespace Toolcrate
