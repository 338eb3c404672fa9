// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMarginsF>

namespace Toolcrate
{

/// Shorthands for insets; an empty QMarginsF is the zero inset.
namespace EdgeInsets
{

inline QMarginsF all(qreal inset)
{
    return QMarginsF(inset, inset, inset, inset);
}

/// `vertical` at top and bottom, `horizontal` at the leading and trailing sides.
inline QMarginsF symmetric(qreal vertical, qreal horizontal)
{
    return QMarginsF(horizontal, vertical, horizontal, vertical);
}

} // namespace EdgeInsets

} // namespace Toolcrate
