// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tint.h"

namespace Clipnest
{

// Maps each tint to one fixed RGB colour. The switch has no default, so a compiler can warn when a
// new tint is left without a case.
QColor tintColor(Tint tint)
{
    switch (tint) {
    case Tint::yellow:
        return QColor(0xf5, 0xc2, 0x11);
    case Tint::orange:
        return QColor(0xf7, 0x8c, 0x1b);
    case Tint::pink:
        return QColor(0xec, 0x40, 0x7a);
    case Tint::blue:
        return QColor(0x1e, 0x7c, 0xf2);
    case Tint::purple:
        return QColor(0xa8, 0x55, 0xd9);
    case Tint::green:
        return QColor(0x3d, 0xb8, 0x5a);
    case Tint::brown:
        return QColor(0x9c, 0x7a, 0x58);
    case Tint::red:
        return QColor(0xe8, 0x3b, 0x33);
    case Tint::systemTeal:
        return QColor(0x2f, 0xa9, 0xc2);
    case Tint::systemIndigo:
        return QColor(0x5b, 0x55, 0xd1);
    }
    // Reached only by a value outside the enumerators, such as a cast integer; the caller then
    // gets an invalid QColor.
    return {};
}

} // namespace Clipnest
