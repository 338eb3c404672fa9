// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace Clipnest
{

/// The order clips are fetched in for scripts: oldest or newest first. Stored and sent as its raw value.
enum class SortOrder
{
    oldest,
    latest,
};

inline constexpr std::array<SortOrder, 2> allSortOrders{SortOrder::oldest, SortOrder::latest};

/// "oldest" or "latest".
QString rawValue(SortOrder order);
std::optional<SortOrder> sortOrderFromRawValue(QStringView raw);

} // namespace Clipnest
