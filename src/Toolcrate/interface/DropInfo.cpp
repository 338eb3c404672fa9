// SPDX-License-Identifier: GPL-3.0-or-later
#include "DropInfo.h"

#include <QBuffer>
#include <QHash>
#include <QMimeData>
#include <QMimeDatabase>

using namespace Qt::Literals::StringLiterals;

namespace Toolcrate
{

namespace
{

// Turns the mime data of a drop into items that hold their own copies, then answers queries by
// type over them. `fromMimeData` puts text and image into one content item and adds an item for
// each URL. The loaders go through `itemProviders` to narrow the list to one type and keep the
// values that load.
const QHash<QString, QString>& imageFormats()
{
    static const QHash<QString, QString> table{
        {u"image/png"_s, u"public.png"_s},
        {u"image/jpeg"_s, u"public.jpeg"_s},
        {u"image/tiff"_s, u"public.tiff"_s},
        {u"image/gif"_s, u"com.compuserve.gif"_s},
        {u"image/webp"_s, u"org.webmproject.webp"_s},
        {u"image/bmp"_s, u"com.microsoft.bmp"_s},
    };
    return table;
}

// True when each non-empty line of the text is the local path or the URL text of a dropped file.
// With /tmp/a.png dropped, the text "/tmp/a.png" gives true, while "/tmp/a.png" followed by a line
// "hello" gives false and the text is kept.
bool textOnlyNamesFiles(const QString& text, const QList<QUrl>& urls)
{
    if (urls.isEmpty())
        return false;
    QStringList names;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            return false;
        // Both spellings are accepted, since the text may carry plain paths or file URLs.
        names << url.toLocalFile() << url.toString();
    }
    const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        // Trimming also removes the carriage return that a CRLF line keeps after the split at the
        // newline.
        if (!names.contains(line.trimmed()))
            return false;
    }
    // Text with no lines names nothing, so it does not count as a list of files.
    return !lines.isEmpty();
}

ItemProvider contentProvider(const QMimeData& mimeData)
{
    ItemProvider provider;
    if (mimeData.hasText() && !textOnlyNamesFiles(mimeData.text(), mimeData.urls()))
        provider.registerItem(ItemProvider::utf8PlainTextType, mimeData.text().toUtf8());
    // Set once encoded bytes in a known format are found, so the image is not encoded a second
    // time as PNG below.
    bool hasImageBytes = false;
    for (const QString& format : mimeData.formats()) {
        // A format missing from the table gives an empty string and is skipped.
        const QString type = imageFormats().value(format);
        if (type.isEmpty())
            continue;
        provider.registerItem(type, mimeData.data(format));
        hasImageBytes = true;
    }
    // An image handed over inside this process has no bytes yet.
    if (!hasImageBytes && mimeData.hasImage()) {
        // A null image, or one that fails to encode, registers nothing.
        const QImage image = qvariant_cast<QImage>(mimeData.imageData());
        QByteArray png;
        QBuffer buffer(&png);
        if (!image.isNull() && buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "PNG"))
            provider.registerItem(u"public.png"_s, png);
    }
    return provider;
}

ItemProvider urlProvider(const QUrl& url)
{
    ItemProvider provider;
    // A remote URL offers only itself; the file type and the image check below need a local path.
    if (!url.isLocalFile()) {
        provider.registerItem(ItemProvider::urlType, url);
        return provider;
    }
    provider.registerItem(ItemProvider::fileUrlType, url);
    // Static, so one database serves all calls.
    static const QMimeDatabase database;
    if (database.mimeTypeForFile(url.toLocalFile()).name().startsWith(u"image/"))
        provider.registerItem(ItemProvider::imageType, url);
    return provider;
}

} // namespace

DropInfo DropInfo::fromMimeData(const QMimeData& mimeData)
{
    QList<ItemProvider> providers;
    ItemProvider content = contentProvider(mimeData);
    // Without text or image the content item is dropped, so a drop of files alone holds just its
    // URL items.
    if (!content.registeredTypeIdentifiers().isEmpty())
        providers.append(std::move(content));
    for (const QUrl& url : mimeData.urls())
        providers.append(urlProvider(url));
    return DropInfo(std::move(providers));
}

QList<ItemProvider> DropInfo::itemProviders(QStringView uniformType) const
{
    QList<ItemProvider> conforming;
    for (const ItemProvider& provider : m_providers) {
        if (provider.hasItemConforming(uniformType))
            conforming.append(provider);
    }
    return conforming;
}

QStringList DropInfo::loadPlainTexts() const
{
    QStringList texts;
    for (const ItemProvider& provider : itemProviders(ItemProvider::plainTextType)) {
        if (std::optional<QString> text = provider.loadPlainText())
            texts.append(std::move(*text));
    }
    return texts;
}

QList<QUrl> DropInfo::loadFileURLs() const
{
    QList<QUrl> urls;
    for (const ItemProvider& provider : itemProviders(ItemProvider::fileUrlType)) {
        if (std::optional<QUrl> url = provider.loadURL())
            urls.append(std::move(*url));
    }
    return urls;
}

QList<QImage> DropInfo::loadImages() const
{
    QList<QImage> images;
    for (const ItemProvider& provider : itemProviders(ItemProvider::imageType)) {
        if (std::optional<QImage> image = provider.loadImage())
            images.append(std::move(*image));
    }
    return images;
}

} // namespace Toolcrate
