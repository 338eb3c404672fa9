// SPDX-License-Identifier: GPL-3.0-or-later
#include "DetectService.h"

#include "Toolcrate/foundation/String.h"

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

namespace
{

constexpr qsizetype maximumEmojiCount = 5;
/// More UTF-16 units than the longest emoji sequence (a family with skin tones, a subdivision flag) takes.
constexpr qsizetype longestEmojiUnits = 64;

} // namespace

DetectService::DetectService(Platform::Pasteboard& pasteboard, Collaborators collaborators)
    : m_pasteboard(pasteboard), m_collaborators(std::move(collaborators))
{}

bool DetectService::plainText() const
{
    return m_collaborators.plainText && m_collaborators.plainText();
}

QSet<ItemType> DetectService::ignoredItemTypes() const
{
    return m_collaborators.ignoredItemTypes ? m_collaborators.ignoredItemTypes() : QSet<ItemType>();
}

std::optional<DetectedContent::Link> DetectService::link(const QString& text)
{
    // No valid URL holds a blank; looking for one first spares a long text the parser's copies of it.
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first].isSpace())
        ++first;
    while (last > first && text[last - 1].isSpace())
        --last;
    for (qsizetype i = first; i < last; ++i) {
        if (text[i].isSpace())
            return std::nullopt;
    }
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != u"http"_s && scheme != u"https"_s)
        return std::nullopt;
    return DetectedContent::Link{url};
}

std::optional<QString> DetectService::emoji(const QString& text)
{
    using Toolcrate::String::Enumeration;
    // No emoji takes this many units, so a longer text is no run of five; the character count would cost a
    // pass over a long text with a table of its own size.
    if (text.isEmpty() || text.size() > maximumEmojiCount * longestEmojiUnits ||
        Toolcrate::String::substringCount(text, Enumeration::byComposedCharacterSequences) > maximumEmojiCount ||
        !Toolcrate::String::isOnlyEmoji(text))
        return std::nullopt;
    return text;
}

} // namespace Clipnest
