// SPDX-License-Identifier: GPL-3.0-or-later
#include "Uuid.h"

namespace Toolcrate::Uuid
{

QString rawValue(const QUuid& uuid)
{
    return uuid.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> fromRawValue(const QString& text)
{
    // QUuid alone also takes braces, and answers the null identifier rather than none for other text.
    constexpr qsizetype length = 36;
    if (text.size() != length)
        return std::nullopt;
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t c = text[i].unicode();
        const bool hyphenPlace = i == 8 || i == 13 || i == 18 || i == 23;
        const bool hexDigit = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (hyphenPlace ? c != u'-' : !hexDigit)
            return std::nullopt;
    }
    return QUuid::fromString(text);
}

} // namespace Toolcrate::Uuid
