// SPDX-License-Identifier: GPL-3.0-or-later
#include "TextStatistics.h"

#include "Toolcrate/foundation/String.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest::TextStatistics
{

// Counts the characters, words, lines and sentences of a text, and writes a size as "width x
// height". Each count is a separate pass by Toolcrate's substringCount with its own way of
// splitting the text; the two functions share no state.
Count count(const QString& text)
{
    using Toolcrate::String::Enumeration;
    Count count;
    count.character = Toolcrate::String::substringCount(text, Enumeration::byComposedCharacterSequences);
    count.word = Toolcrate::String::substringCount(text, Enumeration::byWords);
    count.line = Toolcrate::String::substringCount(text, Enumeration::byLines);
    count.sentence = Toolcrate::String::substringCount(text, Enumeration::bySentences);
    return count;
}

QString dimensionText(QSizeF size)
{
    const double width = size.width();
    const double height = size.height();
    // Only when both sides are zero is there no size to show; 0 by 5 still gives "0 x 5".
    if (width == 0 && height == 0)
        return {};
    // 2^63 itself does not fit; anything below it, truncated, does.
    constexpr double limit = 9223372036854775808.0;
    // Tested before the cast, as converting a double outside the range of qint64 is undefined. NaN
    // and infinity fail too, while exactly -2^63 fits, hence >=.
    const auto fits = [limit](double side) {
        return std::isfinite(side) && std::trunc(side) < limit && std::trunc(side) >= -limit;
    };
    if (!fits(width) || !fits(height))
        return {};
    // Fractions are cut, not rounded: 1920.9 by 1080 gives "1920 x 1080".
    return QString::number(qint64(std::trunc(width))) + u" x "_s + QString::number(qint64(std::trunc(height)));
}

} // namespace Clipnest::TextStatistics
