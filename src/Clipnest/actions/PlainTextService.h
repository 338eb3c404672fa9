// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace Clipnest
{

class PlainTextSettings;

/// Plain-text mode's rewrite of the clipboard. Main thread.
namespace PlainTextService
{

/// When the user chose to clear formatting, replaces the clipboard by `text` alone, marked as the program's own
/// so that the poll does not capture it again; otherwise leaves the clipboard untouched.
void clearFormatting(const QString& text, const PlainTextSettings& settings);
void clearFormatting(const QString& text);

} // namespace PlainTextService

} // namespace Clipnest
