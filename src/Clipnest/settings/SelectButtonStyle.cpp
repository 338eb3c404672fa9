// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/settings/SelectButtonStyle.h"

#include "Toolcrate/interface/Color.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>

namespace Clipnest
{

// Draws a button's panel as a rounded accent fill and leaves other elements to a base style. Panel
// and bevel drawing both end in paintBackground, which asks fill for the colour. The selected
// state lives in this style, not in the button's checked state. The base is created from the
// application style's name, since QProxyStyle would take ownership of a style object passed to it.
SelectButtonStyle::SelectButtonStyle(bool isSelected)
    : QProxyStyle(QApplication::style()->name()), m_isSelected(isSelected)
{}

SelectButtonStyle* SelectButtonStyle::apply(QAbstractButton* button, bool isSelected)
{
    auto* style = qobject_cast<SelectButtonStyle*>(button->style());
    if (!style) {
        style = new SelectButtonStyle(isSelected);
        // QWidget::setStyle does not take ownership; the parent makes the button delete the style.
        style->setParent(button);
        button->setStyle(style);
        button->setAttribute(Qt::WA_Hover);
    }
    style->setSelected(isSelected);
    // setSelected only stores the flag, so the repaint is requested here.
    button->update();
    return style;
}

QColor SelectButtonStyle::fill(bool isSelected, bool isPressed, const QColor& accent)
{
    QColor colour = accent;
    // Tested first, so a selected button keeps 0.3 while pressed.
    if (isSelected)
        colour.setAlphaF(0.3f);
    else if (isPressed)
        colour.setAlphaF(0.1f);
    else
        return Qt::transparent;
    return colour;
}

void SelectButtonStyle::paintBackground(const QStyleOption* option, QPainter* painter) const
{
    const QColor colour = fill(m_isSelected, option->state & State_Sunken, option->palette.color(QPalette::Highlight));
    if (colour.alpha() == 0)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(option->rect), radius, radius);
    painter->fillPath(shape, colour);
    painter->restore();
}

void SelectButtonStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                      const QWidget* widget) const
{
    switch (element) {
    case PE_PanelButtonCommand:
    case PE_PanelButtonTool:
    case PE_PanelButtonBevel:
        paintBackground(option, painter);
        return;
    // Swallowed, so the base style adds no frame or focus outline around the fill.
    case PE_FrameButtonTool:
    case PE_FrameButtonBevel:
    case PE_FrameFocusRect:
    case PE_FrameDefaultButton:
        return;
    default:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
}

void SelectButtonStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                    const QWidget* widget) const
{
    if (element == CE_PushButtonBevel) {
        paintBackground(option, painter);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

QSize SelectButtonStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                          const QWidget* widget) const
{
    // The content's height is ignored: a label 50 wide and 30 high gives 66 by 24.
    if (type == CT_PushButton || type == CT_ToolButton)
        return {size.width() + 2 * horizontalPadding, height};
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

} // namespace Clipnest
