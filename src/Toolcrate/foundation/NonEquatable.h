// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHashFunctions>

namespace Toolcrate
{

/// A field that takes no part in its record's equality or hash: any two compare equal and hashing adds nothing,
/// so a defaulted `operator==` and a field-by-field qHash pass over it.
template <typename T> struct NonEquatable
{
    T wrappedValue{};

    bool operator==(const NonEquatable&) const { return true; }
};

template <typename T> size_t qHash(const NonEquatable<T>&, size_t seed = 0) noexcept
{
    return seed;
}

} // namespace Toolcrate
