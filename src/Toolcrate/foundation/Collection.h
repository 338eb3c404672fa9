// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <iterator>
#include <optional>

namespace Toolcrate
{

/// Index access that never goes out of bounds: a bad index reads nothing and writes nothing.
/// For clamping, qBound, std::max and std::min already serve.
namespace Collection
{

template <typename C> bool isValidIndex(const C& collection, qsizetype index)
{
    return index >= 0 && index < qsizetype(std::size(collection));
}

template <typename C> std::optional<typename C::value_type> checkedElement(const C& collection, qsizetype index)
{
    if (!isValidIndex(collection, index))
        return std::nullopt;
    return *std::next(std::begin(collection), index);
}

/// Stores `element` at `index` when the index is valid and the element present; never grows or shrinks.
template <typename C>
void setCheckedElement(C& collection, qsizetype index, std::optional<typename C::value_type> element)
{
    if (element && isValidIndex(collection, index))
        *std::next(std::begin(collection), index) = std::move(*element);
}

} // namespace Collection

} // namespace Toolcrate
