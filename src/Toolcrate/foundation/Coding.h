// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <tl/expected.hpp>

namespace Toolcrate
{

/// Reading and writing one value of a JSON object by a key chosen at run time, with the reason when it fails.
namespace Coding
{

struct CodingError
{
    enum class Kind
    {
        /// The container is not a JSON object.
        notAnObject,
        keyNotFound,
        typeMismatch,
    };
    Kind kind;
    std::string key;
};

template <typename T>
[[nodiscard]] tl::expected<T, CodingError> decodeValue(const nlohmann::json& container, const std::string& key)
{
    if (!container.is_object())
        return tl::unexpected(CodingError{CodingError::Kind::notAnObject, key});
    const auto found = container.find(key);
    if (found == container.end())
        return tl::unexpected(CodingError{CodingError::Kind::keyNotFound, key});
    // The library reports a mismatch only by throwing; it stops here as a value.
    try {
        return found->template get<T>();
    } catch (const nlohmann::json::exception&) {
        return tl::unexpected(CodingError{CodingError::Kind::typeMismatch, key});
    }
}

/// Sets `key` to `value`; a null container becomes an object, any other non-object is an error.
template <typename T>
[[nodiscard]] tl::expected<void, CodingError> encodeValue(nlohmann::json& container, const T& value,
                                                          const std::string& key)
{
    if (!container.is_object() && !container.is_null())
        return tl::unexpected(CodingError{CodingError::Kind::notAnObject, key});
    container[key] = value;
    return {};
}

} // namespace Coding

} // namespace Toolcrate
