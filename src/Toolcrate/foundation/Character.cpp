// SPDX-License-Identifier: GPL-3.0-or-later
#include "Character.h"

#include <unicode/uchar.h>

namespace Toolcrate::Character
{

namespace
{

// Judges a character by its first scalar and by whether more scalars follow. leadingScalars()
// works out both facts for the two tests, and isEmoji() accepts either. The lower bound applies to
// isEmojiScalar() alone, which is how a digit can still count as part of a keycap.
constexpr char32_t firstPictographicEmoji = 0x238D;

struct Scalars
{
    char32_t first = 0;
    bool hasMore = false;
};

Scalars leadingScalars(QStringView character)
{
    Scalars scalars;
    if (character.isEmpty())
        return scalars;
    // U+1F600 takes two UTF-16 units, so size 2 there means one scalar and hasMore stays false. An
    // unpaired surrogate is taken as a single unit.
    const bool pair = character.size() > 1 && character[0].isHighSurrogate() && character[1].isLowSurrogate();
    scalars.first = pair ? QChar::surrogateToUcs4(character[0], character[1]) : character[0].unicode();
    scalars.hasMore = character.size() > (pair ? 2 : 1);
    return scalars;
}

bool hasEmojiProperty(char32_t scalar)
{
    return u_hasBinaryProperty(static_cast<UChar32>(scalar), UCHAR_EMOJI);
}

} // namespace

bool isEmojiScalar(QStringView character)
{
    const Scalars scalars = leadingScalars(character);
    return !character.isEmpty() && scalars.first >= firstPictographicEmoji && hasEmojiProperty(scalars.first);
}

bool isComposedEmoji(QStringView character)
{
    const Scalars scalars = leadingScalars(character);
    // A plain "1" has the property but fails on hasMore; "1" with U+FE0F and U+20E3 passes. Empty
    // input fails too.
    return scalars.hasMore && hasEmojiProperty(scalars.first);
}

bool isEmoji(QStringView character)
{
    return isEmojiScalar(character) || isComposedEmoji(character);
}

} // namespace Toolcrate::Character
