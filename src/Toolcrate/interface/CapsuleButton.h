// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>

class QPushButton;

namespace Toolcrate
{

/// Draws `button` as a filled capsule in `fill` with its label and icon in `text`, darker while pressed and
/// ringed while it has the keyboard focus. Main thread.
void styleAsCapsule(QPushButton* button, const QColor& fill, const QColor& text);

} // namespace Toolcrate
