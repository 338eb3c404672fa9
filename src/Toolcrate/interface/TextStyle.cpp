// SPDX-License-Identifier: GPL-3.0-or-later
#include "TextStyle.h"

namespace Toolcrate::TextStyles
{

// Scales a base font by the ratio of a style's nominal size to the body size, so the sizes act as
// proportions.
double size(TextStyle style)
{
    switch (style) {
    case TextStyle::largeTitle:
        return 34;
    case TextStyle::title:
        return 28;
    case TextStyle::title2:
        return 22;
    case TextStyle::title3:
        return 20;
    case TextStyle::headline:
    case TextStyle::body:
        return 17;
    case TextStyle::subheadline:
        return 15;
    case TextStyle::callout:
        return 16;
    case TextStyle::footnote:
        return 13;
    case TextStyle::caption:
        return 12;
    case TextStyle::caption2:
        return 11;
    }
    return 17;
}

QFont font(TextStyle style, const QFont& base)
{
    QFont font = base;
    // A caption is 12 / 17, about 0.71, so a 10 point base gives about 7.1 points.
    const double scale = size(style) / size(TextStyle::body);
    // A font sized in pixels reports a point size of -1; its pixel size is scaled instead, to at
    // least 1.
    if (base.pointSizeF() > 0)
        font.setPointSizeF(base.pointSizeF() * scale);
    else
        font.setPixelSize(std::max(1, qRound(base.pixelSize() * scale)));
    if (style == TextStyle::headline)
        font.setWeight(QFont::DemiBold);
    return font;
}

} // namespace Toolcrate::TextStyles
