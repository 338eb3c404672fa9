// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <exception>
#include <nlohmann/json.hpp>
#include <optional>
#include <unordered_set>
#include <vector>

namespace Toolcrate
{

namespace RawCodableDetail
{

template <typename T> std::optional<QString> encode(const T& value)
{
    try {
        return QString::fromStdString(nlohmann::json(value).dump());
    } catch (const std::exception&) {
        // A value without a JSON form (text that is no UTF-8, say) has no raw text either.
        return std::nullopt;
    }
}

template <typename T> std::optional<T> decode(const QString& raw)
{
    const std::string text = raw.toStdString();
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded())
        return std::nullopt;
    try {
        return json.template get<T>();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace RawCodableDetail

/// Any JSON-codable value kept as one string, its raw value (for a user-defaults entry, say).
template <typename T> struct RawCodable
{
    T wrappedValue;

    /// The value whose JSON text `raw` is; none when it does not decode as a T.
    static std::optional<RawCodable> fromRawValue(const QString& raw)
    {
        if (auto value = RawCodableDetail::decode<T>(raw))
            return RawCodable{std::move(*value)};
        return std::nullopt;
    }
    /// The JSON text of the value; empty when it has none.
    QString rawValue() const { return RawCodableDetail::encode(wrappedValue).value_or(QString()); }
};

/// The JSON array text of a list; "[]" when it has no JSON form.
template <typename T> QString rawValue(const std::vector<T>& list)
{
    return RawCodableDetail::encode(list).value_or(QStringLiteral("[]"));
}

/// The JSON array text of a set, in its own iteration order; "[]" when it has no JSON form.
template <typename T> QString rawValue(const std::unordered_set<T>& set)
{
    return RawCodableDetail::encode(set).value_or(QStringLiteral("[]"));
}

/// The list a JSON array text holds; none when it does not decode.
template <typename T> std::optional<std::vector<T>> arrayFromRawValue(const QString& raw)
{
    return RawCodableDetail::decode<std::vector<T>>(raw);
}

/// The set a JSON array text holds, repeats dropped; none when it does not decode.
template <typename T> std::optional<std::unordered_set<T>> setFromRawValue(const QString& raw)
{
    auto list = RawCodableDetail::decode<std::vector<T>>(raw);
    if (!list)
        return std::nullopt;
    return std::unordered_set<T>(list->begin(), list->end());
}

} // namespace Toolcrate
