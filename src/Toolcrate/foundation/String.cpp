// SPDX-License-Identifier: GPL-3.0-or-later
#include "String.h"

#include "Toolcrate/foundation/Character.h"
#include "Toolcrate/foundation/Crypto.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cstdlib>

using namespace Qt::Literals::StringLiterals;

namespace Toolcrate::String
{

namespace
{

/// Calls `visit` with each user-perceived character until it answers false; answers whether it went through.
template <typename Visit> bool everyCharacter(QStringView text, Visit visit)
{
    // Empty text has no boundary to step to, so `visit` is never called and the answer is true.
    // Callers must deal with empty text themselves, as `isOnlyEmoji` does.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1 && start < text.size(); end = finder.toNextBoundary()) {
        // The view handed to `visit` points into `text` and holds one whole grapheme cluster,
        // which may span several UTF-16 units.
        if (!visit(text.sliced(start, end - start)))
            return false;
        start = end;
    }
    return true;
}

// U+2028 separates lines inside one paragraph, so it counts as a break for lines but not for
// paragraphs.
bool isLineBreak(char16_t c, bool lineSeparatorBreaks)
{
    return c == u'\n' || c == u'\r' || c == u'\u0085' || c == u'\u2029' || (lineSeparatorBreaks && c == u'\u2028');
}

// Counts blocks rather than breaks, so a break at the very end opens no further block: "a\n" gives
// 1, "a\nb" gives 2 and "\n\n" gives 2 empty ones.
qsizetype countBlocks(QStringView text, bool lineSeparatorBreaks)
{
    qsizetype count = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        while (i < text.size() && !isLineBreak(text[i].unicode(), lineSeparatorBreaks))
            ++i;
        ++count; // the block ends at its break, or at the end of the text
        // CR followed by LF is one break. In "a\r\nb" the first block ends at index 1, this step
        // moves to 2 and the next to 3, so the count is 2 and not 3.
        if (i < text.size() && text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        ++i;
    }
    return count;
}

qsizetype countItems(QStringView text, QTextBoundaryFinder::BoundaryType type)
{
    QTextBoundaryFinder finder(type, text.data(), text.size());
    qsizetype count = 0;
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        if (type == QTextBoundaryFinder::Word) {
            // The finder also stops around blanks and punctuation. Only a stop that ends a word
            // carries EndOfItem, so "Hi, you" gives 2.
            if (finder.boundaryReasons().testFlag(QTextBoundaryFinder::EndOfItem))
                ++count;
        } else if (!text.sliced(start, end - start).trimmed().isEmpty()) {
            ++count; // a run of blanks after the last sentence is no sentence
        }
        start = end;
    }
    return count;
}

// Surrogate code points and values above U+10FFFF are no Unicode scalars and must not reach
// `fromUcs4`.
bool isValidScalar(char32_t scalar)
{
    return scalar <= 0x10FFFF && !(scalar >= 0xD800 && scalar <= 0xDFFF);
}

// Works on scalars, not UTF-16 units, so a surrogate pair is kept or dropped as a whole. A cluster
// can still lose some of its scalars.
QString filterScalars(QStringView text, const std::function<bool(char32_t)>& keep)
{
    QList<char32_t> kept;
    for (const uint scalar : text.toUcs4())
        if (keep(scalar))
            kept.append(scalar);
    return QString::fromUcs4(kept.constData(), kept.size());
}

} // namespace

QString sha256(const QString& text)
{
    return Crypto::sha256(text.toUtf8()).toLower();
}

qsizetype substringCount(QStringView text, Enumeration unit)
{
    switch (unit) {
    case Enumeration::byLines:
        return countBlocks(text, true);
    case Enumeration::byParagraphs:
        return countBlocks(text, false);
    case Enumeration::byComposedCharacterSequences: {
        qsizetype count = 0;
        // The comma expression counts the character and then answers true, which keeps the walk
        // going.
        everyCharacter(text, [&](QStringView) { return ++count, true; });
        return count;
    }
    case Enumeration::byWords:
        return countItems(text, QTextBoundaryFinder::Word);
    case Enumeration::bySentences:
        return countItems(text, QTextBoundaryFinder::Sentence);
    }
    return 0;
}

QString replacingSmartQuotes(QString text)
{
    return text.replace(u'\u2019', u'\'').replace(u'\u2018', u'\'');
}

// The pattern is anchored at both ends, so one blank inside the text already rules it out. `toUrl`
// adds no scheme, so "example.com" comes back as a relative URL.
std::optional<QUrl> detectedUrl(const QString& text)
{
    // A link never ends in sentence punctuation: "see example.com." is a link followed by a full stop.
    static const QRegularExpression link(
        uR"(^(?:)"
        uR"([A-Za-z][A-Za-z0-9+.\-]*://[^\s/?#]+\S*)"
        uR"(|mailto:[^\s@]+@[^\s@]+)"
        uR"(|[^\s@:/]+@(?:[A-Za-z0-9\-]+\.)+[A-Za-z]{2,63})"
        uR"(|(?:[A-Za-z0-9](?:[A-Za-z0-9\-]*[A-Za-z0-9])?\.)+)"
        uR"((?:com|org|net|edu|gov|mil|int|info|biz|name|pro|io|dev|app|page|blog|xyz|online|site|tech|cloud|shop)"
        uR"(|[A-Za-z]{2}))"
        uR"((?::\d{1,5})?(?:[/?#]\S*)?)"
        uR"()$)"_s,
        QRegularExpression::CaseInsensitiveOption);
    // The empty test must stay first, because `back()` needs a character. The pattern's `\S*`
    // would take a closing full stop as part of the path, hence the separate look at the last
    // character.
    if (text.isEmpty() || !link.match(text).hasMatch() || QStringView(u".,;:!?").contains(text.back()))
        return std::nullopt;
    return toUrl(text);
}

bool hasEmoji(QStringView text)
{
    // The visitor stops at the first emoji, so an interrupted walk means one was found. Empty text
    // gives false.
    return !everyCharacter(text, [](QStringView character) { return !Character::isEmoji(character); });
}

bool isOneEmoji(QStringView text)
{
    // Once the count is 1, `hasEmoji` can only be judging that single character.
    return substringCount(text, Enumeration::byComposedCharacterSequences) == 1 && hasEmoji(text);
}

bool isOnlyEmoji(QStringView text)
{
    return !text.isEmpty() && everyCharacter(text, [](QStringView character) { return Character::isEmoji(character); });
}

QStringList emojiCharacters(QStringView text)
{
    QStringList emoji;
    everyCharacter(text, [&](QStringView character) {
        if (Character::isEmoji(character))
            emoji.append(character.toString());
        return true;
    });
    return emoji;
}

QString emojiText(QStringView text)
{
    return emojiCharacters(text).join(QString());
}

QList<char32_t> emojiUnicodeScalars(QStringView text)
{
    QList<char32_t> scalars;
    for (const uint scalar : emojiText(text).toUcs4())
        scalars.append(scalar);
    return scalars;
}

QString flagEmoji(const QString& text)
{
    // Moves "A" (0x41) to U+1F1E6, the first regional indicator. "de" becomes "DE", then U+1F1E9
    // and U+1F1EA. Without the uppercasing "d" (0x64) would land on U+1F209, outside that range.
    constexpr char32_t regionalIndicatorOffset = 0x1F1A5;
    QList<char32_t> shifted;
    for (const uint scalar : text.toUpper().toUcs4())
        if (isValidScalar(scalar + regionalIndicatorOffset))
            shifted.append(scalar + regionalIndicatorOffset);
    return QString::fromUcs4(shifted.constData(), shifted.size());
}

QString localized(const QString& key)
{
    // `qtTrId` answers with the id itself when no translation is loaded for it; `localizedOr`
    // relies on that to notice a missing one.
    return qtTrId(key.toUtf8().constData());
}

QString localizedOr(const QString& key, const QString& fallback)
{
    const QString value = localized(key);
    // A translation that reads exactly like its key cannot be told from a missing one, so it gives
    // the fallback too.
    return value == key ? fallback : value;
}

QString base64Encoded(const QString& text)
{
    return QString::fromLatin1(text.toUtf8().toBase64());
}

QString base64Decoded(const QString& text)
{
    // Only padded, whole Base64 counts; Qt alone would also take unpadded text.
    const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    // "YQ==" goes on and decodes to "a", while "YQ" has only two characters and comes back
    // unchanged.
    if (!ascii || text.size() % 4 != 0)
        return text;
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return text;
    // Stateless makes a UTF-8 sequence cut off at the end count as an error instead of being held
    // back for more input.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Decoding happens on the conversion to QString, so `hasError` is only meaningful after this
    // line. "/w==" is proper Base64 but yields the byte 0xFF, which is not UTF-8, so the input is
    // returned.
    QString result = utf8(*decoded);
    return utf8.hasError() ? text : result;
}

std::optional<QUrl> toUrl(const QString& text)
{
    // Strict mode turns down malformed text, where the default tolerant mode would try to repair
    // it.
    QUrl url(text, QUrl::StrictMode);
    if (text.isEmpty() || !url.isValid())
        return std::nullopt;
    return url;
}

QString firstLetterCapitalized(const QString& text)
{
    if (text.isEmpty())
        return text;
    // A first letter outside the basic plane takes two UTF-16 units, which are joined here and
    // skipped together below. A lone surrogate is taken as one unit.
    const char32_t first = text.size() > 1 && text[0].isHighSurrogate() && text[1].isLowSurrogate()
                               ? QChar::surrogateToUcs4(text[0], text[1])
                               : text[0].unicode();
    // Title case differs from upper case for digraph letters: U+01C6 becomes U+01C5, not U+01C4.
    const char32_t title = QChar::toTitleCase(first);
    return QString::fromUcs4(&title, 1) + QStringView(text).sliced(QChar::requiresSurrogates(first) ? 2 : 1);
}

QString capitalized(const QString& text)
{
    QString result = text.toLower();
    bool wordStart = true;
    for (qsizetype i = 0; i < result.size(); ++i) {
        const QChar c = result[i];
        if (wordStart && c.isLetter() && !c.isSurrogate())
            result[i] = c.toTitleCase();
        // Only white space starts a new word, and any other character ends the chance for a
        // capital: "anna-maria" gives "Anna-maria" and "(note" stays "(note".
        wordStart = c.isSpace();
    }
    return result;
}

QString firstLetterLowercased(const QString& text)
{
    QString result;
    everyCharacter(text, [&](QStringView character) {
        // Lowers the whole first cluster and appends the rest untouched; answering false ends the
        // walk after that one character. Empty text never gets here and gives an empty result.
        result = character.toString().toLower() + text.sliced(character.size());
        return false;
    });
    return result;
}

bool matchesPattern(const QString& text, const QString& pattern)
{
    const QRegularExpression expression(pattern);
    // An empty pattern would match every text, so it is ruled out explicitly.
    return !pattern.isEmpty() && expression.isValid() && expression.match(text).hasMatch();
}

bool containsIgnoringCase(QStringView text, QStringView other)
{
    return !other.isEmpty() && text.contains(other, Qt::CaseInsensitive);
}

bool containsAny(QStringView text, const QStringList& others)
{
    return std::any_of(others.begin(), others.end(),
                       [&](const QString& other) { return !other.isEmpty() && text.contains(other); });
}

bool isAlphanumeric(QStringView text)
{
    const QList<uint> scalars = text.toUcs4();
    // Marks are allowed so that a decomposed letter, such as "e" followed by U+0301, passes like
    // its composed form.
    return std::all_of(scalars.begin(), scalars.end(),
                       [](uint scalar) { return QChar::isLetterOrNumber(scalar) || QChar::isMark(scalar); });
}

QString removingCharacters(QStringView text, QStringView characters)
{
    const QList<uint> removed = characters.toUcs4();
    // Compares scalars, not characters: removing "e" from "e" followed by U+0301 leaves the accent
    // behind.
    return filterScalars(text, [&](char32_t scalar) { return !removed.contains(scalar); });
}

QString keepingCharacters(QStringView text, const std::function<bool(char32_t)>& keep)
{
    return filterScalars(text, keep);
}

bool boolValue(QStringView text)
{
    const QString lower = text.toString().toLower();
    return lower == u"1"_s || lower == u"yes"_s || lower == u"true"_s;
}

QString inserting(QStringView text, QStringView separator, int step)
{
    const int every = std::abs(step);
    QString result;
    qsizetype position = 0;
    everyCharacter(text, [&](QStringView character) {
        // The test for `every > 0` must come before the remainder, which would otherwise divide by
        // zero. With "-" and step 3, "abcdefg" gets separators before positions 3 and 6:
        // "abc-def-g". "abcdef" gives "abc-def", with none at the end.
        if (position > 0 && every > 0 && position % every == 0)
            result += separator;
        result += character;
        ++position;
        return true;
    });
    return result;
}

} // namespace Toolcrate::String
