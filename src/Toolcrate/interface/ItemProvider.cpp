// SPDX-License-Identifier: GPL-3.0-or-later
#include "ItemProvider.h"

#include <QHash>
#include <QStringDecoder>

using namespace Qt::Literals::StringLiterals;

namespace Toolcrate
{

namespace
{

/// Each type's parent kind; the chain ends at a type with none.
const QHash<QString, QString>& parents()
{
    static const QHash<QString, QString> table{
        {u"public.utf8-plain-text"_s, u"public.plain-text"_s},
        {u"public.utf16-plain-text"_s, u"public.plain-text"_s},
        {u"public.plain-text"_s, u"public.text"_s},
        {u"public.html"_s, u"public.text"_s},
        {u"public.rtf"_s, u"public.text"_s},
        {u"public.file-url"_s, u"public.url"_s},
        {u"public.png"_s, u"public.image"_s},
        {u"public.jpeg"_s, u"public.image"_s},
        {u"public.tiff"_s, u"public.image"_s},
        {u"com.compuserve.gif"_s, u"public.image"_s},
        {u"org.webmproject.webp"_s, u"public.image"_s},
        {u"com.microsoft.bmp"_s, u"public.image"_s},
        {u"public.svg-image"_s, u"public.image"_s},
    };
    return table;
}

// Gives nothing when the decoder reports an error, instead of text with replacement characters in
// it; empty bytes decode to an empty string, which still counts as text.
std::optional<QString> decodeUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

// Climbs from `type` through its parents until one equals `uniformType`. The relation runs one
// way: "public.png" conforms to "public.image", but not the reverse. A type outside the table
// conforms only to itself, and an empty type conforms to nothing.
bool ItemProvider::conforms(QStringView type, QStringView uniformType)
{
    QString current = type.toString();
    // The table is a tree without cycles, so the walk ends.
    while (!current.isEmpty()) {
        if (current == uniformType)
            return true;
        // A type without a parent looks up as an empty string, which ends the loop.
        current = parents().value(current);
    }
    return false;
}

void ItemProvider::registerItem(const QString& typeIdentifier, Item item)
{
    // Nothing is replaced: a type registered twice keeps both items, and the loads find the
    // earlier one.
    m_items.append({typeIdentifier, std::move(item)});
}

QStringList ItemProvider::registeredTypeIdentifiers() const
{
    QStringList types;
    for (const auto& [type, item] : m_items)
        types.append(type);
    return types;
}

bool ItemProvider::hasItemConforming(QStringView uniformType) const
{
    for (const auto& [type, item] : m_items) {
        if (conforms(type, uniformType))
            return true;
    }
    return false;
}

// The order of registration decides, not the closeness of the match: with "public.png" registered
// before "public.image", a request for "public.image" gets the PNG item. Whoever registers the
// items therefore puts the preferred form first.
std::optional<ItemProvider::Item> ItemProvider::loadItem(QStringView typeIdentifier) const
{
    for (const auto& [type, item] : m_items) {
        if (conforms(type, typeIdentifier))
            return item;
    }
    return std::nullopt;
}

std::optional<QString> ItemProvider::loadPlainText() const
{
    // Only the first conforming item is looked at, so a string or URL registered ahead of raw
    // bytes gives nothing here.
    const std::optional<QByteArray> bytes = loadObject<QByteArray>(plainTextType);
    if (!bytes)
        return std::nullopt;
    return decodeUtf8(*bytes);
}

std::optional<QUrl> ItemProvider::loadURL() const
{
    const std::optional<Item> item = loadItem(fileUrlType);
    if (!item)
        return std::nullopt;
    if (const auto* url = std::get_if<QUrl>(&*item))
        return url->isValid() ? std::optional<QUrl>(*url) : std::nullopt;
    if (const auto* bytes = std::get_if<QByteArray>(&*item)) {
        const std::optional<QString> text = decodeUtf8(*bytes);
        if (!text)
            return std::nullopt;
        // StrictMode refuses malformed text, such as a path with a bare space, where the default
        // mode would repair it.
        const QUrl url(*text, QUrl::StrictMode);
        return url.isValid() && !url.isEmpty() ? std::optional<QUrl>(url) : std::nullopt;
    }
    // Reached by an item that holds a string object, which is not converted to a URL.
    return std::nullopt;
}

std::optional<QImage> ItemProvider::loadImage() const
{
    const std::optional<Item> item = loadItem(imageType);
    if (item) {
        if (const auto* url = std::get_if<QUrl>(&*item)) {
            // Only local files are read; a URL with another scheme ends the load without any
            // fetching.
            if (!url->isLocalFile())
                return std::nullopt;
            QImage image(url->toLocalFile());
            return image.isNull() ? std::nullopt : std::optional<QImage>(std::move(image));
        }
    }
    // Image bytes of any kind stand for the one interchange format every image is offered in.
    const std::optional<QByteArray> bytes = loadObject<QByteArray>(imageType);
    if (!bytes)
        return std::nullopt;
    // The format is detected from the bytes themselves, so the registered type only selects the
    // item and does not steer the decoder.
    QImage image = QImage::fromData(*bytes);
    return image.isNull() ? std::nullopt : std::optional<QImage>(std::move(image));
}

} // namespace Toolcrate
