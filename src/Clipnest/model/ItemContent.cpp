// SPDX-License-Identifier: GPL-3.0-or-later
#include "ItemContent.h"

#include "Clipnest/model/ItemType.h"
#include "Clipnest/model/StoredClip.h"

#include <QFileInfo>
#include <QTextBoundaryFinder>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

namespace
{

/// True for a unit that is a whole character which joins neither the one before nor the one after it: Latin,
/// Greek and Cyrillic letters without combining marks, digits, punctuation, tab and line feed. A carriage
/// return is left out, as it joins a line feed after it.
bool standsAlone(QChar unit)
{
    const char16_t c = unit.unicode();
    return (c >= 0x20 && c < 0x7f) || c == u'\t' || c == u'\n' || (c >= 0xa0 && c < 0x300 && c != 0xad) ||
           (c >= 0x370 && c < 0x483);
}

} // namespace

QString ItemContent::preview(const QString& text)
{
    if (text.size() <= previewLength)
        return text; // fewer code units than the limit means fewer characters too
    // Most texts are made of such units only up to the cut and the one after it, and then need no finder.
    if (std::all_of(text.begin(), text.begin() + previewLength + 1, standsAlone))
        return text.left(previewLength);
    // The finder works through the whole text it is given, so a long text is first tried on a prefix: a
    // boundary before the prefix's end depends only on what precedes it and the next unit, so it is the same.
    constexpr qsizetype prefixUnits = previewLength * 4;
    for (const QString& part : {text.left(prefixUnits), text}) {
        // Two units short of a prefix's end, so the unit after a boundary is never half a surrogate pair.
        const qsizetype usable = part.size() == text.size() ? part.size() : part.size() - 2;
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, part);
        qsizetype characters = 0;
        while (finder.toNextBoundary() != -1 && finder.position() < usable) {
            if (++characters == previewLength)
                return text.left(finder.position());
        }
        if (part.size() == text.size())
            break;
    }
    return text;
}

ItemContent::FileType ItemContent::fileType(const QUrl& url)
{
    const QString fileName = url.fileName();
    const qsizetype dot = fileName.lastIndexOf(u'.');
    const QString extension = dot < 0 ? QString() : fileName.mid(dot + 1).toLower();
    if (extension == u"pdf")
        return FileType::pdf;
    if (extension == u"gif")
        return FileType::gif;
    if (extension == u"png" || extension == u"jpg" || extension == u"jpeg" || extension == u"heic" ||
        extension == u"tiff")
        return FileType::image;
    return FileType::other;
}

std::optional<ItemContent> ItemContent::fromStored(const StoredClip& item)
{
    const std::optional<ItemType> type = itemTypeFromRawValue(item.itemType.value_or(QString()));
    if (!type)
        return std::nullopt;
    switch (*type) {
    case ItemType::text:
        return ItemContent(Text{preview(item.string.value_or(QString()))});
    case ItemType::richText:
        return ItemContent(RichText{preview(item.string.value_or(QString()))});
    case ItemType::color:
        return ItemContent(Color{item.contentColor.value_or(QString())});
    case ItemType::link:
        if (!item.contentLinkUrl)
            return std::nullopt;
        return ItemContent(
            Link{*item.contentLinkUrl, item.contentLinkTitle.value_or(QString()), item.contentLinkImageUrl});
    case ItemType::emoji:
        return ItemContent(Emoji{item.contentEmoji.value_or(QString())});
    case ItemType::image:
        if (!item.id)
            return std::nullopt;
        return ItemContent(
            Image{*item.id, QSizeF(item.contentImageWidth, item.contentImageHeight), item.contentImageFileUrl});
    case ItemType::file:
        if (!item.contentFileUrl)
            return std::nullopt;
        return ItemContent(File{*item.contentFileUrl, fileType(*item.contentFileUrl), item.contentFileSize});
    case ItemType::multipleFiles: {
        if (!item.contentMFilesArrayUrl)
            return std::nullopt;
        MultipleFiles files;
        for (const QString& path : item.contentMFilesArrayUrl->split(u'\n', Qt::SkipEmptyParts))
            files.urls.append(QUrl::fromLocalFile(path));
        return ItemContent(std::move(files));
    }
    case ItemType::other:
        return ItemContent(Other{item.contentFileSize});
    }
    return std::nullopt;
}

size_t qHash(const ItemContent::Image& image, size_t seed)
{
    seed = qHashMulti(seed, image.id, image.size.width(), image.size.height());
    return image.imageFileUrl ? qHashMulti(seed, 1, *image.imageFileUrl) : qHashMulti(seed, 0);
}

} // namespace Clipnest
