// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

/// One-time tokens for requests to a backend: the current time in milliseconds between two pieces of random
/// padding, so the backend can tell how old a request is. Any thread.
namespace Toolcrate::BackendProtector
{

/// The characters of padding on each side, which the backend cuts off before decoding the time.
inline constexpr int paddingLength = 12;

/// Padding from a random UUID's Base64, the Base64 of the millisecond time (a decimal with a fraction part),
/// padding from a second random UUID.
QString makeToken();

} // namespace Toolcrate::BackendProtector
