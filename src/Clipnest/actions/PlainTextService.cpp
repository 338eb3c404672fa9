// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlainTextService.h"

#include "Clipnest/actions/CaptureTextManager.h"
#include "Clipnest/model/PlainTextSettings.h"

namespace Clipnest::PlainTextService
{

// Tests the setting on each call and passes the text to the clipboard writer if it is on; the
// one-argument overload supplies the shared settings.
void clearFormatting(const QString& text, const PlainTextSettings& settings)
{
    if (settings.clearClipboardFormatting())
        CaptureTextManager::writeToClipboard(text);
}

void clearFormatting(const QString& text)
{
    clearFormatting(text, PlainTextSettings::shared());
}

} // namespace Clipnest::PlainTextService
