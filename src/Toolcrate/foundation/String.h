// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUrl>

#include <functional>
#include <optional>

namespace Toolcrate
{

/// Helpers that inspect, key and tidy text. A "character" is one user-perceived character (an extended grapheme
/// cluster), so an emoji made of several scalars, a flag or a letter with its accents counts once.
/// None keeps state or fails: where nothing is found the result is absent, false or the input. Any thread.
namespace String
{

/// How `substringCount` cuts the text.
enum class Enumeration
{
    byLines,
    byParagraphs,
    byComposedCharacterSequences,
    byWords,
    bySentences,
};

/// 64 lowercase hexadecimal digits of the SHA-256 of the UTF-8 bytes: the key of every store and cache.
QString sha256(const QString& text);
/// The number of lines, paragraphs, characters, words or sentences; 0 for empty text.
qsizetype substringCount(QStringView text, Enumeration unit);
/// Straightens curly single quotes; curly double quotes stay.
QString replacingSmartQuotes(QString text);
/// The URL when the whole text, untrimmed, is one link (a URL with a scheme, a web address or a mail address).
std::optional<QUrl> detectedUrl(const QString& text);

bool hasEmoji(QStringView text);
bool isOneEmoji(QStringView text);
/// False for empty text.
bool isOnlyEmoji(QStringView text);
QStringList emojiCharacters(QStringView text);
QString emojiText(QStringView text);
QList<char32_t> emojiUnicodeScalars(QStringView text);
/// Each scalar of the uppercased text moved to the regional indicators, so "de" gives the German flag.
/// Scalars that would fall outside Unicode are left out.
QString flagEmoji(const QString& text);

/// The translation of the id-based key; the key itself when there is none.
QString localized(const QString& key);
/// The translation of the key, or `fallback` when there is none.
QString localizedOr(const QString& key, const QString& fallback);

QString base64Encoded(const QString& text);
/// The decoded UTF-8 text, or the input itself when it is not padded standard Base64 of UTF-8 text.
QString base64Decoded(const QString& text);
std::optional<QUrl> toUrl(const QString& text);

QString firstLetterCapitalized(const QString& text);
QString firstLetterLowercased(const QString& text);
/// Each word starting with its title-case letter and the rest in lower case, as headings show it.
QString capitalized(const QString& text);

/// Whether the regular expression matches anywhere; an invalid pattern matches nothing.
bool matchesPattern(const QString& text, const QString& pattern);
/// An empty `other` is never contained, as with every search here.
bool containsIgnoringCase(QStringView text, QStringView other);
bool containsAny(QStringView text, const QStringList& others);
/// True when every scalar is a letter, a mark or a number; so also for empty text.
bool isAlphanumeric(QStringView text);
/// The text without any scalar that occurs in `characters`.
QString removingCharacters(QStringView text, QStringView characters);
/// The text with only the scalars for which `keep` answers true.
QString keepingCharacters(QStringView text, const std::function<bool(char32_t)>& keep);
/// True for "1", "yes" and "true" in any letter case, untrimmed.
bool boolValue(QStringView text);
/// `separator` before every character whose position is a multiple of `step` but the first; a step of 0 inserts
/// nothing and a negative step counts as its absolute value.
QString inserting(QStringView text, QStringView separator, int step);

} // namespace String

} // namespace Toolcrate
