// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/events/ShortcutName.h"

#include <array>

/// The ten global shortcuts, in the order their handlers are registered. None has a combination until the
/// user records one.
namespace Clipnest::GlobalShortcuts
{

Platform::ShortcutName toggleSideWindow();
Platform::ShortcutName showMainWindow();
Platform::ShortcutName togglePasteboardObservation();
Platform::ShortcutName pinSideWindow();
Platform::ShortcutName plainText();
Platform::ShortcutName pasteStack();
Platform::ShortcutName globalAction();
Platform::ShortcutName readClipboard();
Platform::ShortcutName toggleSideWindowPosition();
Platform::ShortcutName captureText();

std::array<Platform::ShortcutName, 10> all();

} // namespace Clipnest::GlobalShortcuts
