// SPDX-License-Identifier: GPL-3.0-or-later
#include "CountryLanguage.h"

using namespace Qt::StringLiterals;

namespace Toolcrate::CountryLanguage
{

// Maps a language to a country by scanning an ordered table of tags from the top. countryCode()
// cuts its argument down to the language and takes the region from the first row that matches, so
// row order alone settles which country wins. The table is built on the first call and only read
// afterwards; C++ guarantees that this happens once even when several threads arrive together.
const QStringList& locales()
{
    // The order decides: a language's first row is its typical country.
    static const QStringList table{
        u"af-ZA"_s,      u"am-ET"_s,      u"ar-AE"_s,       u"ar-BH"_s,      u"ar-DZ"_s,      u"ar-EG"_s,
        u"ar-IQ"_s,      u"ar-JO"_s,      u"ar-KW"_s,       u"ar-LB"_s,      u"ar-LY"_s,      u"ar-MA"_s,
        u"arn-CL"_s,     u"ar-OM"_s,      u"ar-QA"_s,       u"ar-SA"_s,      u"ar-SY"_s,      u"ar-TN"_s,
        u"ar-YE"_s,      u"as-IN"_s,      u"az-Cyrl-AZ"_s,  u"az-Latn-AZ"_s, u"ba-RU"_s,      u"be-BY"_s,
        u"bg-BG"_s,      u"bn-BD"_s,      u"bn-IN"_s,       u"bo-CN"_s,      u"br-FR"_s,      u"bs-Cyrl-BA"_s,
        u"bs-Latn-BA"_s, u"ca-ES"_s,      u"co-FR"_s,       u"cs-CZ"_s,      u"cy-GB"_s,      u"da-DK"_s,
        u"de-DE"_s,      u"de-AT"_s,      u"de-CH"_s,       u"de-LI"_s,      u"de-LU"_s,      u"dsb-DE"_s,
        u"dv-MV"_s,      u"el-GR"_s,      u"en-US"_s,       u"en-029"_s,     u"en-AU"_s,      u"en-BZ"_s,
        u"en-CA"_s,      u"en-GB"_s,      u"en-IE"_s,       u"en-IN"_s,      u"en-JM"_s,      u"en-MY"_s,
        u"en-NZ"_s,      u"en-PH"_s,      u"en-SG"_s,       u"en-TT"_s,      u"en-ZA"_s,      u"en-ZW"_s,
        u"es-ES"_s,      u"es-AR"_s,      u"es-BO"_s,       u"es-CL"_s,      u"es-CO"_s,      u"es-CR"_s,
        u"es-DO"_s,      u"es-EC"_s,      u"es-GT"_s,       u"es-HN"_s,      u"es-MX"_s,      u"es-NI"_s,
        u"es-PA"_s,      u"es-PE"_s,      u"es-PR"_s,       u"es-PY"_s,      u"es-SV"_s,      u"es-US"_s,
        u"es-UY"_s,      u"es-VE"_s,      u"et-EE"_s,       u"eu-ES"_s,      u"fa-IR"_s,      u"fi-FI"_s,
        u"fil-PH"_s,     u"fo-FO"_s,      u"fr-FR"_s,       u"fr-BE"_s,      u"fr-CA"_s,      u"fr-CH"_s,
        u"fr-LU"_s,      u"fr-MC"_s,      u"fy-NL"_s,       u"ga-IE"_s,      u"gd-GB"_s,      u"gl-ES"_s,
        u"gsw-FR"_s,     u"gu-IN"_s,      u"ha-Latn-NG"_s,  u"he-IL"_s,      u"hi-IN"_s,      u"hr-BA"_s,
        u"hr-HR"_s,      u"hsb-DE"_s,     u"hu-HU"_s,       u"hy-AM"_s,      u"id-ID"_s,      u"ig-NG"_s,
        u"ii-CN"_s,      u"is-IS"_s,      u"it-IT"_s,       u"it-CH"_s,      u"iu-Cans-CA"_s, u"iu-Latn-CA"_s,
        u"ja-JP"_s,      u"ka-GE"_s,      u"kk-KZ"_s,       u"kl-GL"_s,      u"km-KH"_s,      u"kn-IN"_s,
        u"kok-IN"_s,     u"ko-KR"_s,      u"ky-KG"_s,       u"lb-LU"_s,      u"lo-LA"_s,      u"lt-LT"_s,
        u"lv-LV"_s,      u"mi-NZ"_s,      u"mk-MK"_s,       u"ml-IN"_s,      u"mn-MN"_s,      u"mn-Mong-CN"_s,
        u"moh-CA"_s,     u"mr-IN"_s,      u"ms-BN"_s,       u"ms-MY"_s,      u"mt-MT"_s,      u"nb-NO"_s,
        u"ne-NP"_s,      u"nl-NL"_s,      u"nl-BE"_s,       u"nn-NO"_s,      u"nso-ZA"_s,     u"oc-FR"_s,
        u"or-IN"_s,      u"pa-IN"_s,      u"pl-PL"_s,       u"prs-AF"_s,     u"ps-AF"_s,      u"pt-PT"_s,
        u"pt-BR"_s,      u"qut-GT"_s,     u"quz-BO"_s,      u"quz-EC"_s,     u"quz-PE"_s,     u"rm-CH"_s,
        u"ro-RO"_s,      u"ru-RU"_s,      u"rw-RW"_s,       u"sah-RU"_s,     u"sa-IN"_s,      u"se-SE"_s,
        u"se-FI"_s,      u"se-NO"_s,      u"si-LK"_s,       u"sk-SK"_s,      u"sl-SI"_s,      u"sma-NO"_s,
        u"sma-SE"_s,     u"smj-NO"_s,     u"smj-SE"_s,      u"smn-FI"_s,     u"sms-FI"_s,     u"sq-AL"_s,
        u"sr-Cyrl-BA"_s, u"sr-Cyrl-CS"_s, u"sr-Cyrl-ME"_s,  u"sr-Cyrl-RS"_s, u"sr-Latn-BA"_s, u"sr-Latn-CS"_s,
        u"sr-Latn-ME"_s, u"sr-Latn-RS"_s, u"sv-SE"_s,       u"sv-FI"_s,      u"sw-KE"_s,      u"syr-SY"_s,
        u"ta-IN"_s,      u"te-IN"_s,      u"tg-Cyrl-TJ"_s,  u"th-TH"_s,      u"tk-TM"_s,      u"tn-ZA"_s,
        u"tr-TR"_s,      u"tt-RU"_s,      u"tzm-Latn-DZ"_s, u"ug-CN"_s,      u"uk-UA"_s,      u"ur-PK"_s,
        u"uz-Cyrl-UZ"_s, u"uz-Latn-UZ"_s, u"vi-VN"_s,       u"wo-SN"_s,      u"xh-ZA"_s,      u"yo-NG"_s,
        u"zh-CN"_s,      u"zh-HK"_s,      u"zh-MO"_s,       u"zh-SG"_s,      u"zh-TW"_s,      u"zu-ZA"_s,
    };
    // The reference points at a static object, so callers may keep it without copying the list.
    return table;
}

// Takes a bare language or a full tag, and whatever follows the first hyphen is ignored: "de-AT"
// gives DE and "zh-Hant-TW" gives CN. The match is case-sensitive and knows only hyphens, so "DE"
// and "de_AT" find nothing.
std::optional<QString> countryCode(const QString& language)
{
    // The hyphen put back at the end keeps a short code from matching a longer one. Without it
    // "ko" would stop at kok-IN, which stands before ko-KR, and give IN; "sa" would likewise stop
    // at sah-RU.
    const QString prefix = language.section(u'-', 0, 0) + u'-';
    // The first hit ends the search, so a new row for a language already listed must go below its
    // typical country. "pt" gives PT because pt-PT stands above pt-BR.
    for (const QString& row : locales()) {
        // The region is read from the end because some rows carry a script in the middle: for
        // az-Cyrl-AZ the last field is AZ, while the second would be Cyrl.
        if (row.startsWith(prefix))
            return row.section(u'-', -1);
    }
    // An empty argument ends here as well, since its prefix is a lone hyphen and no row starts
    // with one.
    return std::nullopt;
}

} // namespace Toolcrate::CountryLanguage
