// SPDX-License-Identifier: GPL-3.0-or-later
#include "ItemType.h"

#include "Clipnest/model/PasteboardTypeNames.h"

#include <QCoreApplication>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

// Maps each kind of clip to its stored name, title, tint, symbol and pasteboard types, with one
// switch per property. The stored names are also the way back: itemTypeFromRawValue compares
// against them, and the header's hash is built on them, so changing one makes clips saved under
// the old name unreadable as that kind. The returns after the switches serve values outside the
// enum.
QString rawValue(ItemType type)
{
    switch (type) {
    case ItemType::text:
        return u"Text"_s;
    case ItemType::richText:
        return u"Rich Text"_s;
    case ItemType::color:
        return u"Color"_s;
    case ItemType::link:
        return u"Link"_s;
    case ItemType::emoji:
        return u"Emoji"_s;
    case ItemType::image:
        return u"Image"_s;
    case ItemType::file:
        return u"File"_s;
    case ItemType::multipleFiles:
        return u"Multiple Files"_s;
    case ItemType::other:
        return u"Other"_s;
    }
    return {};
}

std::optional<ItemType> itemTypeFromRawValue(const QString& text)
{
    // Searching through rawValue keeps both directions in step without a second table. A kind left
    // out of allItemTypes would never be found here. Case and spaces count, so "rich text" gives
    // none.
    for (ItemType type : allItemTypes)
        if (rawValue(type) == text)
            return type;
    return std::nullopt;
}

const char* titleKey(ItemType type)
{
    switch (type) {
    case ItemType::text:
        return "clipType.text";
    case ItemType::richText:
        return "clipType.richText";
    case ItemType::color:
        return "clipType.color";
    case ItemType::link:
        return "clipType.link";
    case ItemType::emoji:
        return "clipType.emoji";
    case ItemType::image:
        return "clipType.image";
    case ItemType::file:
        return "clipType.file";
    case ItemType::multipleFiles:
        return "clipType.multipleFiles";
    case ItemType::other:
        // This id ends in "data", unlike the stored name "Other", so neither can be derived from
        // the other.
        return "clipType.data";
    }
    return "";
}

QString title(ItemType type)
{
    // Looked up at each call, so it follows the translator installed at that moment; without a
    // translation qtTrId returns the id itself.
    return qtTrId(titleKey(type));
}

Tint tint(ItemType type)
{
    switch (type) {
    case ItemType::text:
        return Tint::yellow;
    case ItemType::richText:
        return Tint::orange;
    case ItemType::color:
        return Tint::pink;
    case ItemType::link:
        return Tint::blue;
    case ItemType::emoji:
        return Tint::purple;
    case ItemType::image:
        return Tint::green;
    case ItemType::file:
    case ItemType::multipleFiles:
        return Tint::systemTeal;
    case ItemType::other:
        return Tint::brown;
    }
    return Tint::yellow;
}

QString symbol(ItemType type)
{
    switch (type) {
    case ItemType::text:
        return u"doc.plaintext"_s;
    case ItemType::richText:
        return u"doc.richtext"_s;
    case ItemType::color:
        return u"paintpalette.fill"_s;
    case ItemType::link:
        return u"link"_s;
    case ItemType::emoji:
        return u"face.smiling"_s;
    case ItemType::image:
        return u"photo"_s;
    case ItemType::file:
        return u"folder"_s;
    case ItemType::multipleFiles:
        return u"folder.badge.plus"_s;
    case ItemType::other:
        return u"shippingbox"_s;
    }
    return {};
}

QStringList pasteboardTypes(ItemType type)
{
    using namespace PasteboardTypeNames;
    switch (type) {
    case ItemType::richText:
        return {rtf, html, string};
    case ItemType::image:
        return {png};
    case ItemType::file:
        return {fileUrl};
    // Text, color, link, emoji, multipleFiles and other all end here, so several files go out as a
    // string and not as fileUrl. A newly added kind would also land here without a compiler
    // warning.
    default:
        return {string};
    }
}

} // namespace Clipnest
