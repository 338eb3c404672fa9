// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClipMenu.h"

namespace Clipnest
{

ClipMenu::ClipMenu(QWidget* parent) : QMenu(parent) {}

ClipMenu::~ClipMenu() = default;

} // namespace Clipnest
