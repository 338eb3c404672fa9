// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/settings/InterfaceLanguage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTranslator>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest::InterfaceLanguage
{

// Maps a language preference to a locale name and uses that name to find, title and install a
// translation. catalogue() builds the file path from it, available() keeps the languages whose
// file exists, and title() hands it to QLocale for the native name. The names must therefore match
// those of the catalogue files, or a language drops out of the list and install() turns to the
// system's locale instead.
QString localeName(Preference::Language language)
{
    using L = Preference::Language;
    switch (language) {
    case L::system:
        return {};
    case L::bulgarian:
        return u"bg"_s;
    case L::dutch:
        return u"nl"_s;
    case L::english:
        return u"en"_s;
    case L::french:
        return u"fr"_s;
    case L::german:
        return u"de"_s;
    case L::hungarian:
        return u"hu"_s;
    case L::italian:
        return u"it"_s;
    case L::japanese:
        return u"ja"_s;
    case L::korean:
        return u"ko"_s;
    case L::kurdishIQ:
        return u"ckb_IQ"_s;
    case L::norwegian:
        return u"nb"_s;
    case L::polish:
        return u"pl"_s;
    case L::portugueseBrazil:
        return u"pt_BR"_s;
    case L::romanian:
        return u"ro"_s;
    case L::russian:
        return u"ru"_s;
    case L::simplifiedChinese:
        return u"zh_CN"_s;
    case L::slovak:
        return u"sk"_s;
    case L::spanish:
        return u"es"_s;
    case L::traditionalChinese:
        return u"zh_TW"_s;
    case L::turkish:
        return u"tr"_s;
    case L::ukrainian:
        return u"uk"_s;
    case L::uzbek:
        return u"uz"_s;
    }
    return {};
}

namespace
{
QString catalogue(const QString& folder, Preference::Language language)
{
    return QDir(folder).filePath(u"clipnest_"_s + localeName(language) + u".qm"_s);
}
} // namespace

std::vector<Preference::Language> available(const QString& folder)
{
    std::vector<Preference::Language> found;
    for (const auto language : allCases<Preference::Language>()) {
        // `system` has an empty locale name and would look for "clipnest_.qm", so it is left out
        // before the file check.
        if (language != Preference::Language::system && QFileInfo::exists(catalogue(folder, language)))
            found.push_back(language);
    }
    return found;
}

QString nativeName(const QLocale& locale)
{
    const QString name = locale.nativeLanguageName();
    if (name.isEmpty())
        return {};
    // Only the first letter changes, by the locale's own case rules: "français" becomes
    // "Français".
    return locale.toUpper(name.left(1)) + name.mid(1);
}

QString title(Preference::Language language)
{
    if (language == Preference::Language::system) {
        const QString name = nativeName(QLocale::system());
        return name.isEmpty() ? qtTrId("language.followSystem") : qtTrId("language.system").arg(name);
    }
    return nativeName(QLocale(localeName(language)));
}

void install(Preference::Language language, const QString& folder)
{
    // Kept for the life of the process: the application only borrows an installed translator.
    static QTranslator chosen;
    // The second form lets Qt go through the system's preferred languages and shorten each name,
    // so for Austrian German it tries "clipnest_de_AT.qm" before "clipnest_de.qm".
    const bool loaded = language != Preference::Language::system && QFileInfo::exists(catalogue(folder, language))
                            ? chosen.load(catalogue(folder, language))
                            : chosen.load(QLocale::system(), u"clipnest"_s, u"_"_s, folder);
    // When no catalogue was found nothing is installed, and lookups go on as they would without
    // this translator.
    if (loaded)
        QCoreApplication::installTranslator(&chosen);
}

} // namespace Clipnest::InterfaceLanguage
