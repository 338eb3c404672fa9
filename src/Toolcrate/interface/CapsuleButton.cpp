// SPDX-License-Identifier: GPL-3.0-or-later
#include "CapsuleButton.h"

#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace Toolcrate
{

// Styles a push button through one style sheet, deriving the pressed shade from the fill and the
// corner radius from the button's minimum height, which must therefore be set beforehand.
void styleAsCapsule(QPushButton* button, const QColor& fill, const QColor& text)
{
    const int radius = button->minimumHeight() > 0 ? button->minimumHeight() / 2 : 16;
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    // The 2px border exists in each state and merely changes colour, so gaining focus does not
    // move the label.
    button->setStyleSheet(
        u"QPushButton { background-color: %1; color: %2; border: 2px solid %1; border-radius: %4px;"
        u" padding: 8px 12px; }"
        u" QPushButton:pressed { background-color: %3; border-color: %3; }"
        u" QPushButton:focus { border-color: palette(window-text); }"_s
            .arg(fill.name(QColor::HexArgb), text.name(QColor::HexArgb), fill.darker(130).name(QColor::HexArgb))
            .arg(radius));
}

} // namespace Toolcrate
