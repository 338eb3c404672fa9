// SPDX-License-Identifier: GPL-3.0-or-later
#include "HUDMessage.h"

#include "Toolcrate/interface/Color.h"
#include "Toolcrate/interface/Symbol.h"

using namespace Qt::Literals::StringLiterals;

namespace Clipnest::HUDMessages
{

namespace
{

// Maps each message to a translation key and a symbol name, and builds the banner that a toaster
// shows from them. lookOf is the one table; titleKey, title and symbol read it, banner joins their
// results, and show passes the banner on. The pointers refer to string literals, which live as
// long as the program, so a Look can be returned by value.
struct Look
{
    const char* key;
    const char16_t* symbol;
};

Look lookOf(HUDMessage message)
{
    // There is no default case, so a compiler that checks switches over enums can point out a
    // message added without its entry here.
    switch (message) {
    case HUDMessage::copied:
        return {"hud.copied", u"doc.on.doc.fill"};
    case HUDMessage::pasted:
        return {"paste", u"doc.on.clipboard.fill"};
    case HUDMessage::locked:
        return {"hud.locked", u"lock.fill"};
    case HUDMessage::unlocked:
        return {"hud.unlocked", u"lock.open.fill"};
    case HUDMessage::refreshed:
        return {"hud.refreshed", u"arrow.clockwise.circle"};
    case HUDMessage::addedToPhotos:
        return {"hud.addedToPhotos", u"camera.on.rectangle.fill"};
    case HUDMessage::failedToAdd:
        return {"hud.failedToAdd", u"exclamationmark.triangle.fill"};
    case HUDMessage::saved:
        return {"hud.saved", u"envelope.open.fill"};
    case HUDMessage::cleared:
        return {"hud.cleared", u"wind"};
    case HUDMessage::added:
        return {"hud.added", u"doc.on.clipboard.fill"};
    case HUDMessage::clipboardEmpty:
        return {"ios.insert.clipboardEmpty", u"wind"};
    case HUDMessage::deleted:
        return {"delete", u"trash"};
    }
    // Reached only by a value outside the enumerators, which then looks like `copied`.
    return {"hud.copied", u"doc.on.doc.fill"};
}

} // namespace

QString titleKey(HUDMessage message)
{
    return QString::fromLatin1(lookOf(message).key);
}

QString title(HUDMessage message)
{
    // qtTrId returns the key itself when no translation is loaded for it.
    return qtTrId(lookOf(message).key);
}

QString symbol(HUDMessage message)
{
    return QString::fromUtf16(lookOf(message).symbol);
}

Toolcrate::Toaster::Banner banner(HUDMessage message)
{
    return Toolcrate::Toaster::Banner(title(message), std::nullopt, Toolcrate::Symbol::icon(symbol(message)),
                                      Toolcrate::Color::accent(), Qt::AlignTop | Qt::AlignHCenter);
}

void show(HUDMessage message, Toolcrate::Toaster& toaster)
{
    toaster.show(banner(message));
}

} // namespace Clipnest::HUDMessages
