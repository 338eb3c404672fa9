// SPDX-License-Identifier: GPL-3.0-or-later
#include "StoredClipSources.h"

#include "Clipnest/enrichment/BookmarkService.h"
#include "Clipnest/enrichment/ImageService.h"
#include "Clipnest/enrichment/ItemMetaService.h"
#include "Clipnest/model/ItemsLoader.h"

namespace Clipnest
{

// Fills a CopySources with callbacks that look a clip's data up in the services and the database
// when they are called, not here. The lambdas hold references, so the services and the database
// must outlive the returned object and its copies.
CopySources storedClipSources(ItemMetaService& meta, ImageService& images, BookmarkService& bookmarks,
                              Database& database)
{
    CopySources sources;
    sources.meta = [&meta](const ClipboardItem& item) {
        const QMap<QString, QByteArray> stored = meta.load(item);
        // The loader gives an ordered QMap, so its entries are copied into a hash through the key
        // and value iterators.
        return QHash<QString, QByteArray>(stored.cbegin(), stored.cend());
    };
    sources.imageData = [&images](const ItemContent::Image& image) { return images.imageData(image); };
    sources.imageFileUrl = [&images](const ItemContent::Image& image) { return images.imageFileUrl(image); };
    sources.richText = [&database](const ClipboardItem& item) { return RichTextService::data(database, item); };
    sources.accessFiles = [&bookmarks](const QList<QUrl>& urls) { return bookmarks.access(urls); };
    sources.wholeText = [&database](const ClipboardItem& item) { return ClipTextService::whole(database, item); };
    return sources;
}

} // namespace Clipnest
