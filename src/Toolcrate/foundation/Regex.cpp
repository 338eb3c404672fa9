// SPDX-License-Identifier: GPL-3.0-or-later
#include "Regex.h"

#include <QRegularExpression>

namespace Toolcrate::Regex
{

// Collects all matches and their groups into one flat list, so "(a)|(b)" on "ab" gives a, a, b, b.
QStringList matches(const QString& pattern, const QString& text)
{
    const QRegularExpression expression(pattern);
    if (!expression.isValid())
        return {};
    QStringList texts;
    for (QRegularExpressionMatchIterator it = expression.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // captureCount leaves out group 0, the whole match, hence "<=".
        for (int group = 0; group <= expression.captureCount(); ++group) {
            // The start is -1 for a group that took no part; one that matched empty text is kept.
            if (match.capturedStart(group) >= 0)
                texts.append(match.captured(group));
        }
    }
    return texts;
}

} // namespace Toolcrate::Regex
