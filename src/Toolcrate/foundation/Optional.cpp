// SPDX-License-Identifier: GPL-3.0-or-later
#include "Optional.h"

namespace Toolcrate::Optional
{

// Both helpers treat absent and empty text alike, the second by relying on the first.
bool hasText(const std::optional<QString>& text)
{
    return text && !text->isEmpty();
}

QString nonEmptyOr(const std::optional<QString>& text, const QString& fallback)
{
    // hasText is true only for a present value, so the dereference never meets an empty optional.
    return hasText(text) ? *text : fallback;
}

} // namespace Toolcrate::Optional
