// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace Clipnest
{

/// The order clips are fetched in for scripts: oldest or newest first. Stored and sent as its raw value.
enum class MySortOrder
{
    oldest,
    latest,
};

inline constexpr std::array<MySortOrder, 2> allMySortOrders{MySortOrder::oldest, MySortOrder::latest};

/// "oldest" or "latest".
QString rawValue(MySortOrder order);
std::optional<MySortOrder> mySortOrderFromRawValue(QStringView raw);

} // namespace Clipnest
