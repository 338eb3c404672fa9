// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <decimal/decimal>

/// Decimal arithmetic is the C++ library's (ISO/IEC TR 24733, 34 digits, a GCC header kept out of the
/// commonly included ones): its operators are used as they are, and dividing by zero gives an infinity
/// rather than a fault. Pure; any thread.
namespace Toolcrate::Numbers
{

using Decimal = std::decimal::decimal128;

/// The decimal of significand × 10^exponent, so 0.1 is exactly `decimal(1, -1)`.
inline Decimal decimal(long long significand, int exponent = 0)
{
    return std::decimal::make_decimal128(significand, exponent);
}

} // namespace Toolcrate::Numbers
