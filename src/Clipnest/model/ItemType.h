// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/Tint.h"

#include <QHashFunctions>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace Clipnest
{

/// The nine kinds of clip, in their display order.
enum class ItemType
{
    text,
    richText,
    color,
    link,
    emoji,
    image,
    file,
    multipleFiles,
    other,
};

inline constexpr std::array allItemTypes{ItemType::text, ItemType::richText,      ItemType::color,
                                         ItemType::link, ItemType::emoji,         ItemType::image,
                                         ItemType::file, ItemType::multipleFiles, ItemType::other};

/// The stored name ("Text", "Rich Text" ...), which is what the store holds.
QString rawValue(ItemType type);
/// The kind whose stored name equals `text` exactly, or none.
std::optional<ItemType> itemTypeFromRawValue(const QString& text);
/// The translation id of the kind's title ("clipType.text" ...).
const char* titleKey(ItemType type);
QString title(ItemType type);
Tint tint(ItemType type);
/// The name of the kind's symbol in the icon table.
QString symbol(ItemType type);
/// The pasteboard types a clip of this kind is written back under when it recorded none.
QStringList pasteboardTypes(ItemType type);

inline size_t qHash(ItemType type, size_t seed = 0)
{
    return qHash(rawValue(type), seed);
}

} // namespace Clipnest
