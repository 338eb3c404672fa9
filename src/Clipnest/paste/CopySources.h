// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/ClipboardItem.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace Clipnest
{

/// Where the writers find a stored clip's data beyond its record: the raw bytes kept per recorded type, the
/// stored image and rich text, and access to its files. The capture engine's stores provide them; each may be
/// missing, and then the data it stands for is absent. Called off the main thread, one clip after another.
struct CopySources
{
    /// The bytes kept for each recorded type of the clip; types without readable bytes are left out.
    std::function<QHash<QString, QByteArray>(const ClipboardItem&)> meta;
    /// The stored image of an image clip.
    std::function<std::optional<QByteArray>(const ItemContent::Image&)> imageData;
    /// The file of that stored image.
    std::function<std::optional<QUrl>(const ItemContent::Image&)> imageFileUrl;
    /// The stored rich text of a rich-text clip.
    std::function<std::optional<QByteArray>(const ClipboardItem&)> richText;
    /// Those of `urls` that can still be reached, in order.
    std::function<QList<QUrl>(const QList<QUrl>&)> accessFiles;
    /// The whole stored text of a clip whose record carries only its start.
    std::function<QString(const ClipboardItem&)> wholeText;

    /// `item` with its whole text; as it is when it has it or nothing can read it.
    ClipboardItem withWholeText(ClipboardItem item) const
    {
        if (!item.hasWholeString && wholeText) {
            item.string = wholeText(item);
            item.hasWholeString = true;
        }
        return item;
    }
};

/// The copy-and-paste transform chain; blocking, never on the main thread.
using TextTransform = std::function<QString(const QString&)>;

} // namespace Clipnest
