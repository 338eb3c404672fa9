// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>

namespace Clipnest
{

/// The named colours that clip kinds and collections are drawn in.
enum class Tint
{
    yellow,
    orange,
    pink,
    blue,
    purple,
    green,
    brown,
    red,
    systemTeal,
    systemIndigo,
};

QColor tintColor(Tint tint);

} // namespace Clipnest
