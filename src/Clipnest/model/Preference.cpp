// SPDX-License-Identifier: GPL-3.0-or-later
#include "Preference.h"

#include <QCoreApplication>

#include <array>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string_view>
#include <utility>

using namespace Qt::Literals::StringLiterals;
using Json = nlohmann::json;

namespace Clipnest
{

namespace
{

using P = Preference;

// Converts the settings record to JSON and back, and its enums to their stored texts, numbers and
// title keys. Each enum has a table of rows that the lookup templates search, so a case and its
// stored form are paired in one place. One list of fields with their JSON keys drives both
// directions, which keeps writing and reading in step. Decoding walks that list, picks the
// required or the optional path by the field's type, and hands each value to an overload for that
// type. Errors travel back as texts; just the hook for the JSON library turns them into an
// exception.
template <typename E> struct Table;

template <> struct Table<P::Position>
{
    // These texts are what settings files hold. Changing one makes a file that still has the old
    // text fail to decode as a whole.
    static constexpr std::array<std::pair<P::Position, std::string_view>, 4> rows{{
        {P::Position::left, "left"},
        {P::Position::right, "right"},
        {P::Position::top, "top"},
        {P::Position::bottom, "bottom"},
    }};
};

template <> struct Table<P::KeepPeriod>
{
    static constexpr std::array<std::pair<P::KeepPeriod, std::string_view>, 7> rows{{
        {P::KeepPeriod::day, "day"},
        {P::KeepPeriod::week, "week"},
        {P::KeepPeriod::month, "month"},
        {P::KeepPeriod::threeMonth, "threeMonth"},
        {P::KeepPeriod::sixMonth, "sixMonth"},
        {P::KeepPeriod::year, "year"},
        {P::KeepPeriod::forever, "forever"},
    }};
    // Runs parallel to `rows`: entry i is the title key of row i, so a case added or moved in one
    // array must be added or moved in the other. `threeMonth` is row 3 and takes
    // "period.threeMonths".
    static constexpr std::array<const char*, 7> titles{
        "period.aDay",      "period.aWeek", "period.aMonth",  "period.threeMonths",
        "period.sixMonths", "period.aYear", "period.forever",
    };
};

template <> struct Table<P::FetchLimit>
{
    // Holds numbers, not texts, so the generic text lookups cannot be used on this table; the
    // fetch limit has its own functions for them. Each number must equal the enumerator's value,
    // because writing casts the enumerator while reading searches these rows.
    static constexpr std::array<std::pair<P::FetchLimit, int>, 6> rows{{
        {P::FetchLimit::l10, 10},
        {P::FetchLimit::l25, 25},
        {P::FetchLimit::l50, 50},
        {P::FetchLimit::l100, 100},
        {P::FetchLimit::l200, 200},
        {P::FetchLimit::l1000, 1000},
    }};
};

template <> struct Table<P::CopyPasteAction>
{
    static constexpr std::array<std::pair<P::CopyPasteAction, std::string_view>, 4> rows{{
        {P::CopyPasteAction::copy, "copy"},
        {P::CopyPasteAction::copyRaw, "copyRaw"},
        {P::CopyPasteAction::paste, "paste"},
        {P::CopyPasteAction::pasteRaw, "pasteRaw"},
    }};
    // The title keys differ from the stored texts: `pasteRaw` is row 3, stored as "pasteRaw" but
    // titled by "pastePlainText".
    static constexpr std::array<const char*, 4> titles{"copy", "copyPlainText", "paste", "pastePlainText"};
};

template <> struct Table<P::Appearance>
{
    static constexpr std::array<std::pair<P::Appearance, std::string_view>, 3> rows{{
        {P::Appearance::system, "system"},
        {P::Appearance::light, "light"},
        {P::Appearance::dark, "dark"},
    }};
    static constexpr std::array<const char*, 3> titles{"appearance.system", "appearance.light", "appearance.dark"};
};

template <> struct Table<P::Sound>
{
    static constexpr std::array<std::pair<P::Sound, std::string_view>, 4> rows{{
        {P::Sound::bell, "bell"},
        {P::Sound::coin, "coin"},
        {P::Sound::tick, "tick"},
        {P::Sound::shutter, "shutter"},
    }};
    // The shutter's title key is "sound.shuttle" in the catalogue.
    static constexpr std::array<const char*, 4> titles{"sound.bell", "sound.coin", "sound.tick", "sound.shuttle"};
};

template <> struct Table<P::GlobalActionContext>
{
    static constexpr std::array<std::pair<P::GlobalActionContext, std::string_view>, 2> rows{{
        {P::GlobalActionContext::queue, "queue"},
        {P::GlobalActionContext::sideWindow, "sideWindow"},
    }};
    static constexpr std::array<const char*, 2> titles{"queue", "sideWindow"};
};

template <> struct Table<P::QueuePasteMode>
{
    static constexpr std::array<std::pair<P::QueuePasteMode, std::string_view>, 2> rows{{
        {P::QueuePasteMode::sequential, "sequential"},
        {P::QueuePasteMode::all, "all"},
    }};
    // Translation ids are case-sensitive, so these capitalised keys are not interchangeable with
    // the lower-case stored texts above.
    static constexpr std::array<const char*, 2> titles{"Sequential", "All"};
};

template <> struct Table<P::QueueInsertMode>
{
    static constexpr std::array<std::pair<P::QueueInsertMode, std::string_view>, 2> rows{{
        {P::QueueInsertMode::first, "first"},
        {P::QueueInsertMode::last, "last"},
    }};
    static constexpr std::array<const char*, 2> titles{"First", "Last"};
};

template <> struct Table<P::Language>
{
    // Apart from "system" the texts are language tags, some with a region or script part, and they
    // are matched exactly: "zh-Hans" is found, "zh" is not.
    static constexpr std::array<std::pair<P::Language, std::string_view>, 23> rows{{
        {P::Language::system, "system"},
        {P::Language::bulgarian, "bg"},
        {P::Language::dutch, "nl"},
        {P::Language::english, "en"},
        {P::Language::french, "fr"},
        {P::Language::german, "de"},
        {P::Language::hungarian, "hu"},
        {P::Language::italian, "it"},
        {P::Language::japanese, "ja"},
        {P::Language::korean, "ko"},
        {P::Language::kurdishIQ, "ckb-IQ"},
        {P::Language::norwegian, "nb"},
        {P::Language::polish, "pl"},
        {P::Language::portugueseBrazil, "pt-BR"},
        {P::Language::romanian, "ro"},
        {P::Language::russian, "ru"},
        {P::Language::simplifiedChinese, "zh-Hans"},
        {P::Language::slovak, "sk"},
        {P::Language::spanish, "es"},
        {P::Language::traditionalChinese, "zh-Hant"},
        {P::Language::turkish, "tr"},
        {P::Language::ukrainian, "uk"},
        {P::Language::uzbek, "uz"},
    }};
};

template <typename E> QString titleOf(E value)
{
    const auto& rows = Table<E>::rows;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The row's position picks the title. `qtTrId` gives back the id itself when no
        // translation is loaded for it, so a missing entry shows up as its key.
        if (rows[i].first == value)
            return qtTrId(Table<E>::titles[i]);
    }
    // Reached just for a value that has no row, such as an integer cast to the enum.
    return {};
}

// Decoding helpers: each answers an error text, or nothing on success.

using Error = std::optional<QString>;

Error wrongType(std::string_view key, const char* expected)
{
    // The length is passed along because a string view need not end in a null character.
    return u"\"%1\" must be %2"_s.arg(QString::fromUtf8(key.data(), qsizetype(key.size())), QLatin1String(expected));
}

Error decodeValue(const Json& json, std::string_view key, bool& out)
{
    // No conversion is attempted: 1 and "true" are both refused.
    if (!json.is_boolean())
        return wrongType(key, "a Boolean");
    out = json.get<bool>();
    return {};
}

Error decodeValue(const Json& json, std::string_view key, QString& out)
{
    if (!json.is_string())
        return wrongType(key, "a string");
    out = QString::fromStdString(json.get<std::string>());
    return {};
}

// As a plain function this wins over the enum template below, which would demand a string. 100
// gives `l100`, 99.5 is refused as not whole, and 500 is whole but has no row, so it gets the
// second error.
Error decodeValue(const Json& json, std::string_view key, P::FetchLimit& out)
{
    std::optional<qint64> number;
    if (json.is_number_integer()) {
        number = json.get<qint64>();
    } else if (json.is_number_float()) {
        // 100.0 is still the number 100.
        const double value = json.get<double>();
        // The bound keeps the cast within the range of `qint64`, outside which it would be
        // undefined, and also turns away infinity, which equals its own truncation.
        if (std::trunc(value) == value && std::abs(value) < 1e15)
            number = static_cast<qint64>(value);
    }
    if (!number)
        return wrongType(key, "a whole number");
    const auto limit = Preference::fetchLimitFromRawValue(*number);
    if (!limit)
        return u"\"%1\" holds no fetch limit: %2"_s.arg(QString::fromUtf8(key.data(), qsizetype(key.size())))
            .arg(*number);
    out = *limit;
    return {};
}

// Constrained to enums so that the other field types keep to their own overloads. The text must
// match a row exactly, case included: "left" decodes to a position, "Left" does not.
template <typename E>
requires std::is_enum_v<E> Error decodeValue(const Json& json, std::string_view key, E& out)
{
    if (!json.is_string())
        return wrongType(key, "a string");
    const QString raw = QString::fromStdString(json.get<std::string>());
    const auto value = fromRawValue<E>(raw);
    // Both values go into one `arg` call, which fills the places in a single pass; with chained
    // calls a "%2" inside the first value would be taken for a place to fill.
    if (!value)
        return u"\"%1\" holds no known case: %2"_s.arg(QString::fromUtf8(key.data(), qsizetype(key.size())), raw);
    out = *value;
    return {};
}

Error decodeValue(const Json& json, std::string_view key, std::vector<P::TrackFile>& out)
{
    if (!json.is_array())
        return wrongType(key, "a list");
    // Collected in a local list, so `out` keeps its old content when a later element turns out
    // bad.
    std::vector<P::TrackFile> files;
    files.reserve(json.size());
    for (const Json& element : json) {
        // `find` is called just on objects; for other elements the iterator is a placeholder. The
        // next condition tests `is_object` first, so that placeholder is never compared or
        // dereferenced.
        const auto url = element.is_object() ? element.find("url") : Json::const_iterator();
        if (!element.is_object() || url == element.end() || !url->is_string())
            return wrongType(key, "a list of objects with a \"url\" string");
        const QString text = QString::fromStdString(url->get<std::string>());
        // Strict mode reports malformed text as invalid instead of repairing it. One bad URL fails
        // the whole list, and with it the record.
        const QUrl parsed(text, QUrl::StrictMode);
        if (text.isEmpty() || !parsed.isValid())
            return u"\"%1\" holds an invalid URL: %2"_s.arg(QString::fromUtf8(key.data(), qsizetype(key.size())), text);
        files.push_back(P::TrackFile{parsed});
    }
    out = std::move(files);
    return {};
}

template <typename T> Error decodeRequired(const Json& object, std::string_view key, T& out)
{
    const auto found = object.find(key);
    // An explicit null counts as missing, so it cannot stand in for a default.
    if (found == object.end() || found->is_null())
        return u"the required key \"%1\" is missing"_s.arg(QString::fromUtf8(key.data(), qsizetype(key.size())));
    return decodeValue(*found, key, out);
}

template <typename T> Error decodeOptional(const Json& object, std::string_view key, std::optional<T>& out)
{
    // Cleared first, so an absent or null key leaves the field empty whatever it held before.
    out.reset();
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return {};
    T value{};
    // Absence is allowed but a bad value is not: a present key of the wrong type fails the record
    // just as for a required field.
    if (auto error = decodeValue(*found, key, value))
        return error;
    out = std::move(value);
    return {};
}

Json encodeValue(bool value)
{
    return value;
}

Json encodeValue(const QString& value)
{
    return value.toStdString();
}

// Written as a JSON number, 100 and not "100", since the decoder accepts no string here. Being a
// plain function, it is preferred to the enum template.
Json encodeValue(P::FetchLimit value)
{
    return rawValue(value);
}

template <typename E>
requires std::is_enum_v<E> Json encodeValue(E value)
{
    return rawValue(value).toStdString();
}

Json encodeValue(const std::vector<P::TrackFile>& files)
{
    // Starts as an array so that an empty list is written as []. A default `Json` would be null,
    // which the required-key check takes for missing.
    Json list = Json::array();
    // The nested braces make an object with the one key "url". Full encoding writes a space as
    // %20, in a form the strict parse accepts on reading.
    for (const P::TrackFile& file : files)
        list.push_back(Json{{"url", file.url.toString(QUrl::FullyEncoded).toStdString()}});
    return list;
}

/// Visits every field in declaration order with its JSON key; `required` tells the two kinds apart.
template <typename Record, typename Visitor> void visitFields(Record& p, Visitor&& visit)
{
    // `Record` is const when writing and mutable when reading. A field left off this list would be
    // neither written nor read, and would silently return to its built-in value after a reload.
    // The order decides which error is reported first, not the order of keys in the file, as the
    // JSON object sorts them.
    visit("position", p.position);
    visit("enablesTracking", p.enablesTracking);
    // Some keys differ from their field, here and for the tray animation and the side window's
    // fetch limit. The key is the file format: the field may be renamed freely, but a new key
    // would make existing files lack a required one.
    visit("showsInMenuBar", p.showsInTray);
    visit("anchorsMainWindow", p.anchorsMainWindow);
    visit("animatesStatusItemWhenCopy", p.animatesTrayIconWhenCopy);
    visit("playsSoundWhenCopy", p.playsSoundWhenCopy);
    visit("_sound", p._sound);
    visit("pinSideWindow", p.pinSideWindow);
    visit("_confirmBeforeQuit", p._confirmBeforeQuit);
    visit("keepPeriod", p.keepPeriod);
    visit("fetchLimit", p.fetchLimit);
    visit("fetchLimitCompact", p.fetchLimitSideWindow);
    visit("hidesSideWindowAfterCopy", p.hidesSideWindowAfterCopy);
    visit("hidesSideWindowAfterPaste", p.hidesSideWindowAfterPaste);
    visit("redacts", p.redacts);
    visit("usesCaseSensitiveWhenSearch", p.usesCaseSensitiveWhenSearch);
    visit("cmdNumberAction", p.cmdNumberAction);
    visit("_compactVerticalSidebar", p._compactVerticalSidebar);
    visit("_quickMode", p._quickMode);
    visit("_quickModeTo", p._quickModeTo);
    visit("_doubleTap", p._doubleTap);
    visit("_doubleTapTo", p._doubleTapTo);
    visit("_plainText", p._plainText);
    visit("_focusLatestItemWhenOpen", p._focusLatestItemWhenOpen);
    visit("_focusRecentCopy", p._focusRecentCopy);
    visit("_skipTrashBin", p._skipTrashBin);
    visit("allowApps", p.allowApps);
    visit("ignoreApps", p.ignoreApps);
    visit("ignoreString", p.ignoreString);
    visit("ignoreFolders", p.ignoreFolders);
    visit("ignoreTransient", p.ignoreTransient);
    visit("ignoreConfidential", p.ignoreConfidential);
    visit("ignoreGeneratedContent", p.ignoreGeneratedContent);
    visit("enablesSync", p.enablesSync);
    visit("_language", p._language);
    visit("_appearance", p._appearance);
    visit("_hotEdge", p._hotEdge);
    visit("_showMenuButton", p._showMenuButton);
    visit("_globalActionContext", p._globalActionContext);
    visit("_globalActionTo", p._globalActionTo);
    visit("_queuePasteMode", p._queuePasteMode);
    visit("_queueInsertMode", p._queueInsertMode);
    visit("_previewsLink", p._previewsLink);
}

// Tells at compile time whether a field may be absent, from its type alone; wrapping a field in
// `std::optional` therefore also changes how it is read and written.
template <typename T> struct IsOptional : std::false_type
{};
template <typename T> struct IsOptional<std::optional<T>> : std::true_type
{};

// Keys that no field claims are ignored here, and are lost when the record is next written.
tl::expected<Preference, QString> decode(const Json& json)
{
    if (!json.is_object())
        return tl::make_unexpected(u"the settings are not a JSON object"_s);
    Preference preference;
    Error error;
    visitFields(preference, [&](std::string_view key, auto& field) {
        // The visit cannot stop early, so after the first error the remaining fields are skipped
        // and that error is the one returned.
        if (error)
            return;
        if constexpr (IsOptional<std::remove_reference_t<decltype(field)>>::value)
            error = decodeOptional(json, key, field);
        else
            error = decodeRequired(json, key, field);
    });
    if (error)
        return tl::make_unexpected(*error);
    return preference;
}

} // namespace

template <typename E> QString rawValue(E value)
{
    for (const auto& [item, raw] : Table<E>::rows) {
        if (item == value)
            return QString::fromLatin1(raw.data(), qsizetype(raw.size()));
    }
    return {};
}

// Relies on the enumerators being defined as their own numbers, so `l25` gives 25.
int rawValue(Preference::FetchLimit value)
{
    return static_cast<int>(value);
}

// Compares whole texts, case-sensitively and without trimming.
template <typename E> std::optional<E> fromRawValue(QStringView raw)
{
    for (const auto& [item, text] : Table<E>::rows) {
        if (raw == QLatin1StringView(text.data(), qsizetype(text.size())))
            return item;
    }
    return std::nullopt;
}

std::optional<Preference::FetchLimit> Preference::fetchLimitFromRawValue(qint64 raw)
{
    // Compared at 64 bits: 4294967396, which would shrink to 100 in 32 bits, matches no row.
    for (const auto& [item, number] : Table<Preference::FetchLimit>::rows) {
        if (number == raw)
            return item;
    }
    return std::nullopt;
}

template <typename E> std::vector<E> allCases()
{
    std::vector<E> cases;
    // The cases come out in row order, so rows must follow the enum's declaration for the promised
    // order to hold.
    for (const auto& row : Table<E>::rows)
        cases.push_back(row.first);
    return cases;
}

// The templates are defined in this source file, so other files can link just to the instances
// made here; a new enum needs its own line. The fetch limit stays out of the macro because its
// rows hold numbers, and gets `allCases` alone.
#define CLIPNEST_PREFERENCE_ENUM(E)                                                                                    \
    template QString rawValue<E>(E);                                                                                   \
    template std::optional<E> fromRawValue<E>(QStringView);                                                            \
    template std::vector<E> allCases<E>();
CLIPNEST_PREFERENCE_ENUM(Preference::Position)
CLIPNEST_PREFERENCE_ENUM(Preference::KeepPeriod)
CLIPNEST_PREFERENCE_ENUM(Preference::CopyPasteAction)
CLIPNEST_PREFERENCE_ENUM(Preference::Appearance)
CLIPNEST_PREFERENCE_ENUM(Preference::Sound)
CLIPNEST_PREFERENCE_ENUM(Preference::GlobalActionContext)
CLIPNEST_PREFERENCE_ENUM(Preference::QueuePasteMode)
CLIPNEST_PREFERENCE_ENUM(Preference::QueueInsertMode)
CLIPNEST_PREFERENCE_ENUM(Preference::Language)
#undef CLIPNEST_PREFERENCE_ENUM
template std::vector<Preference::FetchLimit> allCases<Preference::FetchLimit>();

// These overloads expose titles while the template stays private to this file. An enum can have
// one only if its table has a `titles` array.
QString title(Preference::KeepPeriod value)
{
    return titleOf(value);
}
QString title(Preference::CopyPasteAction value)
{
    return titleOf(value);
}
QString title(Preference::Appearance value)
{
    return titleOf(value);
}
QString title(Preference::Sound value)
{
    return titleOf(value);
}
QString title(Preference::GlobalActionContext value)
{
    return titleOf(value);
}
QString title(Preference::QueuePasteMode value)
{
    return titleOf(value);
}
QString title(Preference::QueueInsertMode value)
{
    return titleOf(value);
}

QStringList Preference::ignoreWords() const
{
    QStringList words;
    // A word can hold inner spaces but no comma: " a b ,,c" gives "a b" and "c". Order, case and
    // duplicates are kept.
    for (const QString& piece : ignoreString.split(u',')) {
        const QString word = piece.trimmed();
        if (!word.isEmpty())
            words << word;
    }
    return words;
}

void to_json(nlohmann::json& json, const Preference& preference)
{
    json = Json::object();
    visitFields(preference, [&](std::string_view key, const auto& field) {
        // The field arrives as a const reference, so const has to be stripped along with the
        // reference; otherwise an optional would not be recognised.
        if constexpr (IsOptional<std::remove_cvref_t<decltype(field)>>::value) {
            // An empty optional leaves no key at all, so its default is chosen when it is read
            // rather than frozen in the file.
            if (field)
                json[std::string(key)] = encodeValue(*field);
        } else {
            json[std::string(key)] = encodeValue(field);
        }
    });
}

void from_json(const nlohmann::json& json, Preference& preference)
{
    auto decoded = decode(json);
    // The JSON library's hook returns nothing, so failure is thrown. `preference` is assigned
    // after this check and stays untouched when decoding fails.
    if (!decoded)
        throw std::runtime_error(decoded.error().toStdString());
    preference = std::move(*decoded);
}

QByteArray Preference::toJson() const
{
    // Building the `Json` value calls `to_json` above; `dump` without an indent gives a single
    // line.
    return QByteArray::fromStdString(Json(*this).dump());
}

tl::expected<Preference, QString> Preference::fromJson(const QByteArray& json)
{
    // The last argument turns parse exceptions off: bad syntax, empty input included, gives a
    // discarded value. Calling `decode` directly afterwards, not `from_json`, keeps errors in the
    // return value.
    const Json parsed = Json::parse(json.cbegin(), json.cend(), nullptr, false);
    if (parsed.is_discarded())
        return tl::make_unexpected(u"the settings are not JSON"_s);
    return decode(parsed);
}

} // namespace Clipnest
