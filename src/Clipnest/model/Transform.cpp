// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/model/Transform.h"

#include <array>
#include <nlohmann/json.hpp>
#include <utility>

namespace Clipnest
{

namespace
{

using Json = nlohmann::ordered_json;

// Converts the user's transforms to and from JSON and keeps the stored names of the built-in ones.
// This table serves the name lookups in both directions and the list of cases, so renaming an
// entry makes records stored under the old name fail to decode. The decoders that take bytes parse
// first and then hand over to their JSON counterparts. The strict list decoders rest on the
// lenient one, so both accept a record by the same rules in fromJson.
constexpr std::array<std::pair<BuiltInTransform, const char16_t*>, 9> builtInNames{{
    {BuiltInTransform::uppercase, u"uppercase"},
    {BuiltInTransform::lowercase, u"lowercase"},
    {BuiltInTransform::capitalizeWords, u"capitalizeWords"},
    {BuiltInTransform::trimTrailingWhitespaces, u"trimTrailingWhitespaces"},
    {BuiltInTransform::trimTrailingNewlines, u"trimTrailingNewlines"},
    {BuiltInTransform::removeEmptyLines, u"removeEmptyLines"},
    {BuiltInTransform::removeWhitespaces, u"removeWhitespaces"},
    {BuiltInTransform::removeExtraWhitespaces, u"removeExtraWhitespaces"},
    {BuiltInTransform::removeTrackingsInUrl, u"removeTrackingsInUrl"},
}};

constexpr auto nilUuidText = u"00000000-0000-0000-0000-000000000000";

std::string utf8(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    return {bytes.constData(), static_cast<size_t>(bytes.size())};
}

QString fromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::optional<QString> stringAt(const Json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return fromUtf8(it->get_ref<const std::string&>());
}

std::optional<bool> boolAt(const Json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_boolean())
        return std::nullopt;
    return it->get<bool>();
}

/// Only the hyphenated 36-character form is a stored id, in either case.
std::optional<QUuid> uuidFrom(const QString& text)
{
    // QUuid::fromString also takes the braced form of 38 characters; the length test turns that
    // away.
    if (text.size() != 36)
        return std::nullopt;
    const QUuid uuid = QUuid::fromString(text);
    // A null result means either unparsable text or the nil UUID itself, and comparing the text
    // tells them apart.
    if (uuid.isNull() && text != QStringView(nilUuidText))
        return std::nullopt;
    return uuid;
}

std::optional<Json> parse(const QByteArray& bytes)
{
    // With exceptions off, a syntax error comes back as a discarded value, which becomes none.
    Json json = Json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded())
        return std::nullopt;
    return json;
}

} // namespace

const std::vector<BuiltInTransform>& allBuiltInTransforms()
{
    static const std::vector<BuiltInTransform> all = [] {
        std::vector<BuiltInTransform> cases;
        cases.reserve(builtInNames.size());
        for (const auto& [builtIn, name] : builtInNames)
            cases.push_back(builtIn);
        return cases;
    }();
    return all;
}

QString builtInTransformName(BuiltInTransform builtIn)
{
    for (const auto& [candidate, name] : builtInNames) {
        if (candidate == builtIn)
            return QString::fromUtf16(name);
    }
    return {};
}

std::optional<BuiltInTransform> builtInTransformFromName(QStringView name)
{
    for (const auto& [builtIn, candidate] : builtInNames) {
        if (name == QStringView(candidate))
            return builtIn;
    }
    return std::nullopt;
}

Json Transform::toJson() const
{
    Json json = Json::object();
    // toString writes lower-case hex digits, hence toUpper; uuidFrom takes either case on the way
    // back.
    json["id"] = utf8(id.toString(QUuid::WithoutBraces).toUpper());
    json["name"] = utf8(name);
    json["applyNewClip"] = applyNewClip;
    json["applyWhenCopyPaste"] = applyWhenCopyPaste;
    json["activated"] = activated;
    json["script"] = utf8(script);
    if (builtIn)
        json["builtIn"] = utf8(builtInTransformName(*builtIn));
    return json;
}

std::optional<Transform> Transform::fromJson(const Json& json)
{
    if (!json.is_object())
        return std::nullopt;
    const std::optional<QString> idText = stringAt(json, "id");
    const std::optional<QUuid> id = idText ? uuidFrom(*idText) : std::nullopt;
    const std::optional<QString> name = stringAt(json, "name");
    const std::optional<bool> applyNewClip = boolAt(json, "applyNewClip");
    const std::optional<bool> applyWhenCopyPaste = boolAt(json, "applyWhenCopyPaste");
    const std::optional<bool> activated = boolAt(json, "activated");
    const std::optional<QString> script = stringAt(json, "script");
    // Types are checked strictly: a 1 or the text "true" under "activated" isn't a boolean, so the
    // record is refused rather than given a default.
    if (!id || !name || !applyNewClip || !applyWhenCopyPaste || !activated || !script)
        return std::nullopt;

    // The values are matched to the fields by position. Three booleans stand side by side, so a
    // swap here or in the struct would compile unnoticed.
    Transform transform{*id, *name, *applyNewClip, *applyWhenCopyPaste, *activated, *script, std::nullopt};
    const auto builtIn = json.find("builtIn");
    if (builtIn != json.end() && !builtIn->is_null()) {
        if (!builtIn->is_string())
            return std::nullopt;
        transform.builtIn = builtInTransformFromName(fromUtf8(builtIn->get_ref<const std::string&>()));
        // An unknown name refuses the record, since without builtIn it would pass as a script
        // transform.
        if (!transform.builtIn)
            return std::nullopt;
    }
    return transform;
}

Json Transform::listToJson(const std::vector<Transform>& transforms)
{
    Json array = Json::array();
    for (const Transform& transform : transforms)
        array.push_back(transform.toJson());
    return array;
}

QByteArray Transform::encodeList(const std::vector<Transform>& transforms)
{
    // dump() throws on invalid UTF-8 by default; the strings reach it through toUtf8, which gives
    // valid UTF-8.
    const std::string text = listToJson(transforms).dump();
    return {text.data(), static_cast<qsizetype>(text.size())};
}

std::optional<std::vector<Transform>> Transform::listFromJson(const Json& json)
{
    TransformListDecoding decoding = listFromJsonLeniently(json);
    // With three records of which the second is bad, the lenient read gives the first and third
    // with isComplete false, and this gives none.
    if (!decoding.isComplete)
        return std::nullopt;
    // A member of a local isn't moved implicitly, so without std::move the vector would be copied.
    return std::move(decoding.transforms);
}

std::optional<std::vector<Transform>> Transform::decodeList(const QByteArray& bytes)
{
    const std::optional<Json> json = parse(bytes);
    if (!json)
        return std::nullopt;
    return listFromJson(*json);
}

TransformListDecoding Transform::listFromJsonLeniently(const Json& json)
{
    TransformListDecoding decoding;
    if (!json.is_array()) {
        // The flag is what tells failure from an empty list: the array [] gives no transforms but
        // stays complete, while an object gives none and is incomplete.
        decoding.isComplete = false;
        return decoding;
    }
    for (const Json& element : json) {
        if (std::optional<Transform> transform = fromJson(element))
            decoding.transforms.push_back(std::move(*transform));
        else
            decoding.isComplete = false;
    }
    return decoding;
}

TransformListDecoding Transform::decodeListLeniently(const QByteArray& bytes)
{
    const std::optional<Json> json = parse(bytes);
    if (!json)
        return {{}, false};
    return listFromJsonLeniently(*json);
}

size_t qHash(const Transform& transform, size_t seed) noexcept
{
    // -1 keeps an absent builtIn apart from uppercase, whose value is 0. The hash takes the same
    // fields as operator==, so equal transforms hash alike.
    const int builtIn = transform.builtIn ? static_cast<int>(*transform.builtIn) : -1;
    return qHashMulti(seed, transform.id, transform.name, transform.applyNewClip, transform.applyWhenCopyPaste,
                      transform.activated, transform.script, builtIn);
}

} // namespace Clipnest
