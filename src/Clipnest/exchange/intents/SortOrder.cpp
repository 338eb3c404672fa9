// SPDX-License-Identifier: GPL-3.0-or-later
#include "SortOrder.h"

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

// Maps each sort order to its raw word and finds the order again by comparing against those same
// words, exact case required.
QString rawValue(SortOrder order)
{
    return order == SortOrder::oldest ? u"oldest"_s : u"latest"_s;
}

std::optional<SortOrder> sortOrderFromRawValue(QStringView raw)
{
    for (const SortOrder order : allSortOrders) {
        if (raw == rawValue(order))
            return order;
    }
    return std::nullopt;
}

} // namespace Clipnest
