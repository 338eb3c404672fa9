// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

namespace Platform
{

/// The keystroke that pastes the clipboard in a given program. Terminals keep Ctrl+V for the line (a literal
/// ^V), so they paste with Ctrl+Shift+V, or, the older ones, with Shift+Insert, which pastes the primary
/// selection: the writer offers every clip there too.
enum class PasteKey
{
    controlV,
    controlShiftV,
    shiftInsert,
};

namespace PasteKeys
{

/// The paste key of a window by its WM_CLASS instance and class names, in any letter case; Ctrl+V for every
/// program the table does not name.
PasteKey forWindowClass(const QByteArray& instanceName, const QByteArray& className);

} // namespace PasteKeys

} // namespace Platform
