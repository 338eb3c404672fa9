// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

/// The kit's steps of layout distance, in device-independent pixels, so that views space their content in a
/// few fixed steps. Each doubles the one before, except the last (48, not 64).
namespace Toolcrate::Metrics::Spacing
{

inline constexpr int tiny = 4;
inline constexpr int small = 8;
inline constexpr int medium = 16;
inline constexpr int large = 32;
inline constexpr int huge = 48;

} // namespace Toolcrate::Metrics::Spacing
