// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>

namespace Toolcrate
{

/// The interface's named text sizes and weights, from the largest title down to the second caption.
enum class TextStyle
{
    largeTitle,
    title,
    title2,
    title3,
    headline,
    subheadline,
    body,
    callout,
    footnote,
    caption,
    caption2,
};

/// Sizes and fonts of the text styles. Pure; fonts are made on the main thread like every widget's.
namespace TextStyles
{

/// The style's nominal size in points (body 17); fixed, whatever the desktop's font size.
double size(TextStyle style);
/// `base` (the widget's font, the desktop's body text) scaled by the style's size against the body's, so the
/// styles keep their proportions at the user's font size; headlines are bold.
QFont font(TextStyle style, const QFont& base);

} // namespace TextStyles

} // namespace Toolcrate
