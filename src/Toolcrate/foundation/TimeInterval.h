// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <chrono>

namespace Toolcrate
{

/// Spans of calendar-free time: a month is 30 days and a year 365, unlike std::chrono's averaged ones.
namespace TimeInterval
{

using Seconds = std::chrono::duration<double>;

constexpr Seconds minutes(double count)
{
    return Seconds(count * 60);
}
constexpr Seconds hours(double count)
{
    return Seconds(count * 60 * 60);
}
constexpr Seconds days(double count)
{
    return Seconds(count * 60 * 60 * 24);
}
constexpr Seconds weeks(double count)
{
    return Seconds(count * 60 * 60 * 24 * 7);
}
constexpr Seconds months(double count)
{
    return Seconds(count * 60 * 60 * 24 * 30);
}
constexpr Seconds years(double count)
{
    return Seconds(count * 60 * 60 * 24 * 365);
}

/// Whole days, hours, minutes and seconds; each part keeps the sign of the interval.
struct Components
{
    qint64 days = 0;
    qint64 hours = 0;
    qint64 minutes = 0;
    qint64 seconds = 0;
    bool operator==(const Components&) const = default;
};

/// Truncates toward zero. The interval must be finite and fit 64-bit seconds.
Components components(Seconds interval);

} // namespace TimeInterval

} // namespace Toolcrate
