// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/Preference.h"

#include <QLocale>
#include <QString>

#include <vector>

// The language of the interface: the system's by default, or one the user chose among the translations the
// program carries. A choice takes effect at the next start, since texts already shown are not looked up again.
namespace Clipnest::InterfaceLanguage
{

/// The locale name of a language's translation ("de", "pt_BR"); empty for `system`.
QString localeName(Preference::Language language);
/// The languages with a catalogue "clipnest_<locale name>.qm" in `folder`, in declaration order.
std::vector<Preference::Language> available(const QString& folder = QStringLiteral(":/i18n"));
/// The language's own name for itself, capitalised; empty when the locale has none.
QString nativeName(const QLocale& locale);
/// What the language row shows for a choice.
QString title(Preference::Language language);

/// Installs the translation of `language` over the English texts: the system's language for `system` or for
/// a language without a catalogue. Main thread, once at launch.
void install(Preference::Language language, const QString& folder = QStringLiteral(":/i18n"));

} // namespace Clipnest::InterfaceLanguage
