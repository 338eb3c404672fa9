// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Toolcrate/interface/Toaster.h"

#include <QString>

namespace Clipnest
{

/// The short banners a clip window shows at its top edge after some clip actions.
enum class HUDMessage
{
    copied,
    pasted,
    locked,
    unlocked,
    refreshed,
    addedToPhotos,
    failedToAdd,
    saved,
    cleared,
    added,
    clipboardEmpty,
    deleted,
};

/// The title key, symbol and banner of each message.
namespace HUDMessages
{

/// The translation key of the message's title ("hud.copied" ...).
QString titleKey(HUDMessage message);
QString title(HUDMessage message);
/// The name of the symbol beside the title ("doc.on.doc.fill" ...).
QString symbol(HUDMessage message);
/// The title with its symbol in the accent colour, centred at the top.
Toolcrate::Toaster::Banner banner(HUDMessage message);
void show(HUDMessage message, Toolcrate::Toaster& toaster);

} // namespace HUDMessages

} // namespace Clipnest
