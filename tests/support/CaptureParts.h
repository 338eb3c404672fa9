// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/capture/ClipboardManager.h"

/// The collaborators a clipboard manager cannot run without, over the caller's parts, with capture rules that
/// let every copy in; a test sets what else it shows, or a rule of its own, on the result.
inline Clipnest::ClipboardManager::Collaborators
requiredCaptureParts(Platform::Pasteboard& pasteboard, Clipnest::DetectService& detect, Clipnest::Database& database)
{
    Clipnest::ClipboardManager::Collaborators collaborators;
    collaborators.pasteboard = &pasteboard;
    collaborators.detectService = &detect;
    collaborators.database = &database;
    collaborators.isAppAllowed = [](const Clipnest::ClipboardApp&) { return true; };
    collaborators.isPasteboardAllowed = [](const QList<Platform::PasteboardItem>&) { return true; };
    collaborators.isItemAllowed = [](const Platform::PasteboardItem&) { return true; };
    return collaborators;
}
