// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>
#include <tl/expected.hpp>

namespace Toolcrate
{

/// Helpers on optional values. Use std::optional::value_or where a plain default is wanted.
namespace Optional
{

/// The failure of `unwrapOrThrow`: an error with the empty domain, code 0 and nothing more.
struct UnwrapError
{
    QString domain;
    int code = 0;
    bool operator==(const UnwrapError&) const = default;
};

/// The wrapped value, or an `UnwrapError` when there is none; the failure is a value, not an exception, so a
/// record factory can hand it on.
template <typename T> [[nodiscard]] tl::expected<T, UnwrapError> unwrapOrThrow(std::optional<T> value)
{
    if (!value)
        return tl::unexpected(UnwrapError{});
    return std::move(*value);
}

/// True when the text is present and not empty; a single space counts as text.
bool hasText(const std::optional<QString>& text);
/// The text when present and not empty, else `fallback`.
QString nonEmptyOr(const std::optional<QString>& text, const QString& fallback);

} // namespace Optional

} // namespace Toolcrate
