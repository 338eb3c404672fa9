// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

namespace Clipnest
{

/// The device pixel ratio of the primary screen, or `fallback` without one (no GUI application, no screen).
/// Thumbnails are decoded at their size in points times this scale.
qreal mainScreenScale(qreal fallback = 1.0);

} // namespace Clipnest
