// SPDX-License-Identifier: GPL-3.0-or-later
#include "TimeInterval.h"

namespace Toolcrate::TimeInterval
{

// 93,784.9 seconds give 1 day, 2 hours, 3 minutes and 4 seconds; -90 gives -1 minute and -30
// seconds.
Components components(Seconds interval)
{
    const auto total = static_cast<qint64>(interval.count());
    return Components{total / 86'400, total % 86'400 / 3'600, total % 3'600 / 60, total % 60};
}

} // namespace Toolcrate::TimeInterval
