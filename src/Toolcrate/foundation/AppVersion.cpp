// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppVersion.h"

#include <QString>

#include <limits>

namespace Toolcrate
{

namespace
{

/// An optional sign and decimal digits only; anything else, or a number too large, reads as 0.
qint64 number(QStringView piece)
{
    qsizetype at = 0;
    bool negative = false;
    if (at < piece.size() && (piece[at] == u'+' || piece[at] == u'-')) {
        negative = piece[at] == u'-';
        ++at;
    }
    if (at == piece.size())
        return 0;
    qint64 value = 0;
    for (; at < piece.size(); ++at) {
        const char16_t digit = piece[at].unicode();
        if (digit < u'0' || digit > u'9')
            return 0;
        // Checked before multiplying, because signed overflow is undefined. At 922337203685477580
        // a further 7 still fits the 64-bit maximum, but an 8 lowers the limit to
        // 922337203685477579 and the piece reads as 0.
        if (value > (std::numeric_limits<qint64>::max() - (digit - u'0')) / 10)
            return 0;
        value = value * 10 + (digit - u'0');
    }
    return negative ? -value : value;
}

} // namespace

AppVersion::AppVersion(QStringView text)
{
    qint64* parts[] = {&major, &minor, &patch};
    int index = 0;
    // Skipping empty pieces moves later ones forward: "1..2" gives major 1, minor 2, patch 0.
    for (const QStringView piece : text.tokenize(u'.', Qt::SkipEmptyParts)) {
        if (index == 3)
            break;
        *parts[index++] = number(piece);
    }
}

// The temporary string lives until the delegated constructor returns, which is as long as the view
// is needed.
AppVersion::AppVersion(const char* text) : AppVersion(QStringView(QString::fromUtf8(text))) {}

} // namespace Toolcrate
