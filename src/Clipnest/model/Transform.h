// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHashFunctions>
#include <QString>
#include <QStringView>
#include <QUuid>

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <vector>

namespace Clipnest
{

/// The nine text operations that need no script; stored by the names `builtInTransformName` gives.
enum class BuiltInTransform
{
    uppercase,
    lowercase,
    capitalizeWords,
    trimTrailingWhitespaces,
    trimTrailingNewlines,
    removeEmptyLines,
    removeWhitespaces,
    removeExtraWhitespaces,
    removeTrackingsInUrl,
};

/// Every case, in declaration order.
const std::vector<BuiltInTransform>& allBuiltInTransforms();
/// The stored name of a case ("uppercase", "removeTrackingsInUrl" ...).
QString builtInTransformName(BuiltInTransform builtIn);
/// The case with that stored name; none for any other text (names are case-sensitive).
std::optional<BuiltInTransform> builtInTransformFromName(QStringView name);

struct TransformListDecoding;

/// One transform of the user's list: a built-in operation, or a script that defines `transform(clip)`.
/// A value; equal and hashed over all seven fields.
struct Transform
{
    QUuid id;
    QString name;
    bool applyNewClip = false;
    bool applyWhenCopyPaste = false;
    bool activated = false;
    /// Used only when `builtIn` is absent.
    QString script;
    std::optional<BuiltInTransform> builtIn;

    bool operator==(const Transform&) const = default;

    /// The stored object: keys in field order, "builtIn" only when present, the id as upper-case text.
    nlohmann::ordered_json toJson() const;
    /// None when a required key is missing or has the wrong type, the id is no UUID, or "builtIn" names no
    /// case; a null "builtIn" counts as absent and unknown keys are ignored.
    static std::optional<Transform> fromJson(const nlohmann::ordered_json& json);

    // The stored list is one JSON array of transform objects, in list order.
    static nlohmann::ordered_json listToJson(const std::vector<Transform>& transforms);
    static QByteArray encodeList(const std::vector<Transform>& transforms);
    /// All or nothing: none unless the value is an array whose every element decodes.
    static std::optional<std::vector<Transform>> listFromJson(const nlohmann::ordered_json& json);
    static std::optional<std::vector<Transform>> decodeList(const QByteArray& bytes);
    /// Keeps every element that decodes and skips the others, so one bad record costs only itself.
    static TransformListDecoding listFromJsonLeniently(const nlohmann::ordered_json& json);
    static TransformListDecoding decodeListLeniently(const QByteArray& bytes);
};

/// What an element-by-element read of a stored list found.
struct TransformListDecoding
{
    /// The records that decoded, in stored order.
    std::vector<Transform> transforms;
    /// False when the bytes were no JSON array or some element failed: the stored file then holds more than
    /// `transforms`, so it should be kept aside before anything overwrites it.
    bool isComplete = true;
};

size_t qHash(const Transform& transform, size_t seed = 0) noexcept;

} // namespace Clipnest
