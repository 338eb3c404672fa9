// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <array>
#include <optional>

namespace Clipnest
{

/// The page size kept in the app-group suite for the command line and other helpers; stored as its number.
/// Unlike `Preference::FetchLimit` it has a 500.
enum class FetchLimit
{
    l10 = 10,
    l25 = 25,
    l50 = 50,
    l100 = 100,
    l200 = 200,
    l500 = 500,
    l1000 = 1000,
};

inline constexpr std::array<FetchLimit, 7> allFetchLimits{FetchLimit::l10,  FetchLimit::l25,  FetchLimit::l50,
                                                          FetchLimit::l100, FetchLimit::l200, FetchLimit::l500,
                                                          FetchLimit::l1000};

constexpr int rawValue(FetchLimit limit)
{
    return static_cast<int>(limit);
}

/// The case whose number is `raw`, or none.
constexpr std::optional<FetchLimit> fetchLimitFromRawValue(qint64 raw)
{
    for (const FetchLimit limit : allFetchLimits) {
        if (rawValue(limit) == raw)
            return limit;
    }
    return std::nullopt;
}

} // namespace Clipnest
