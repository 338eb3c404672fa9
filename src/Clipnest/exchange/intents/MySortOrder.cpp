// SPDX-License-Identifier: GPL-3.0-or-later
#include "MySortOrder.h"

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

// Converts a sort order to its raw word and back, searching the forward mapping so that the two
// directions cannot disagree.
QString rawValue(MySortOrder order)
{
    return order == MySortOrder::oldest ? u"oldest"_s : u"latest"_s;
}

std::optional<MySortOrder> mySortOrderFromRawValue(QStringView raw)
{
    for (const MySortOrder order : allMySortOrders) {
        if (raw == rawValue(order))
            return order;
    }
    return std::nullopt;
}

} // namespace Clipnest
