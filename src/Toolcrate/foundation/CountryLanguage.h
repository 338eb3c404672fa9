// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

/// A typical country for each language: the first row of one ordered table of language-region tags that
/// starts with the language, so "de" gives DE rather than AT and "en" gives US rather than GB. Any thread.
namespace Toolcrate::CountryLanguage
{

/// The 210 tags, in table order.
const QStringList& locales();
/// The region of the first tag of the argument's language (the part before its first "-"); the argument's own
/// region is not used. None for a language the table lacks.
std::optional<QString> countryCode(const QString& language);

} // namespace Toolcrate::CountryLanguage
