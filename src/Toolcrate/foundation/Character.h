// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringView>

namespace Toolcrate
{

/// Tests on one user-perceived character (an extended grapheme cluster), such as `String` splits text into.
/// They read the Unicode Emoji property of the character's first scalar only. Pure; any thread.
namespace Character
{

/// The first scalar has the Emoji property and is at least U+238D, which leaves out the digits, "#", "*", ©, ®
/// and the other plain-text symbols that carry the property.
bool isEmojiScalar(QStringView character);
/// Two or more scalars whose first has the Emoji property, such as a keycap or a symbol with U+FE0F.
bool isComposedEmoji(QStringView character);
bool isEmoji(QStringView character);

} // namespace Character

} // namespace Toolcrate
