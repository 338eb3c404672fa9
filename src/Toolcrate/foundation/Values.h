// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>
#include <utility>

namespace Toolcrate
{

/// Small generic value functions for building and inspecting values inline.
namespace Values
{

/// A copy of `value` after `change` changed it in place.
template <typename T, typename Change> T with(T value, Change&& change)
{
    std::invoke(std::forward<Change>(change), value);
    return value;
}

/// Calls `use` with `value`, then hands the value back.
template <typename T, typename Use> T apply(T value, Use&& use)
{
    std::invoke(std::forward<Use>(use), std::as_const(value));
    return value;
}

/// Calls `use` only when both values are present.
template <typename A, typename B, typename Use>
void ifLet(const std::optional<A>& a, const std::optional<B>& b, Use&& use)
{
    if (a && b)
        std::invoke(std::forward<Use>(use), *a, *b);
}

} // namespace Values

} // namespace Toolcrate
