// SPDX-License-Identifier: GPL-3.0-or-later
#include "PasteboardWritingItem.h"

#include "Clipnest/paste/ImageTypeData.h"
#include "Platform/pasteboard/UniformType.h"

#include <QSet>

namespace Clipnest
{

using Platform::PasteboardItem;
using Platform::PasteboardType;
namespace UniformType = Platform::UniformType;

// Turns a stored clip into a pasteboard item that answers requests from memory. `PreData::make`
// does the slow gathering and image conversion up front, and the writer then pairs that data with
// the clip. The types it offers are the clip's recorded ones, filtered by whether data exists for
// them, and both the offer and the later requests rest on the same gathered data. `withExtraTypes`
// works afterwards on the finished items and lays further data over the first one.
bool isPlainTextType(const QString& type)
{
    return type == UniformType::text() || type == UniformType::plainText() || type == UniformType::utf8PlainText();
}

namespace
{

/// Whether stored rich text is RTF; what is not is HTML, the only other rich text a clip keeps.
bool isRtf(const QByteArray& richText)
{
    // Leading white space is skipped so that RTF after a line break is still recognised. Empty or
    // all-blank data leaves `start` at the size, and the empty slice then counts as not RTF. The
    // cast to uchar keeps bytes above 127 from turning into negative values.
    qsizetype start = 0;
    while (start < richText.size() && QChar::isSpace(uchar(richText[start])))
        ++start;
    return richText.sliced(start).startsWith("{\\rtf");
}

QStringList unique(const QStringList& types)
{
    // The first occurrence keeps its place, so a, b, a becomes a, b; a set would lose the order in
    // which the types were recorded.
    QStringList result;
    for (const QString& type : types) {
        if (!result.contains(type))
            result.append(type);
    }
    return result;
}

} // namespace

PasteboardWritingItem::PreData PasteboardWritingItem::PreData::make(const ClipboardItem& item,
                                                                    const CopySources& sources,
                                                                    const TextTransform& transform)
{
    PreData data;
    const QString text = sources.withWholeText(item).string;
    data.string = transform ? transform(text) : text;
    if (sources.meta)
        data.meta = sources.meta(item);
    // Without an `accessFiles` source the urls pass through unchanged.
    const auto access = [&](const QList<QUrl>& urls) { return sources.accessFiles ? sources.accessFiles(urls) : urls; };
    if (item.itemContent.as<ItemContent::RichText>() && sources.richText) {
        data.richText = sources.richText(item);
    } else if (const auto* file = item.itemContent.as<ItemContent::File>()) {
        // The result can be empty, and `first()` needs an element; `files` then stays empty.
        const QList<QUrl> reachable = access({file->url});
        if (!reachable.isEmpty())
            data.files = {reachable.first()};
    } else if (const auto* files = item.itemContent.as<ItemContent::MultipleFiles>()) {
        data.files = access(files->urls);
    } else if (const auto* image = item.itemContent.as<ItemContent::Image>(); image && sources.imageData) {
        data.image = sources.imageData(*image);
    }
    // Converting here leaves only a hash lookup for the time of a request. A type the image cannot
    // be converted to gets no entry, and `answer` goes on to the bytes kept for it.
    if (data.image) {
        for (const QString& type : unique(item.pbTypes)) {
            if (!UniformType::conformsTo(type, UniformType::image()))
                continue;
            if (std::optional<QByteArray> bytes = ImageTypeData::bytes(*data.image, type))
                data.imageByType.insert(type, *bytes);
        }
    }
    return data;
}

PasteboardWritingItem::PasteboardWritingItem(ClipboardItem item, PreData preData)
    : m_item(std::move(item)), m_preData(std::move(preData))
{}

QStringList PasteboardWritingItem::writableTypes() const
{
    // A missing answer is treated like an empty one. The plain-text types depend on the
    // transformed text alone: when it is empty they are left out, even if bytes were kept for them
    // at capture.
    QStringList types;
    for (const QString& type : unique(m_item.pbTypes)) {
        // A type offered without bytes is worse than none: a reader that prefers it takes it and pastes nothing.
        const bool hasBytes = isPlainTextType(type) ? !m_preData.string.isEmpty() : !value(type).value_or("").isEmpty();
        if (hasBytes)
            types.append(type);
    }
    return types;
}

// The order decides which data wins: converted images, rich text and transformed text all come
// before the bytes kept at capture. A plain-text type stops at the text rule even when the text is
// empty, so its kept bytes are never returned.
std::optional<QByteArray>
PasteboardWritingItem::PreData::answer(const QString& type,
                                       const std::function<std::optional<QByteArray>()>& beforeKept) const
{
    // Each rule whose data is absent hands on to the next.
    if (UniformType::conformsTo(type, UniformType::image())) {
        if (auto found = imageByType.constFind(type); found != imageByType.cend())
            return *found;
    }
    // The rich text answers its own format only; the other flavour, when the source offered both, is kept bytes.
    if (richText && (isRtf(*richText) ? UniformType::conformsTo(type, UniformType::rtf())
                                      : UniformType::conformsTo(type, UniformType::html())))
        return richText;
    // Exact names: other text types (UTF-16 text, say) keep the bytes they had.
    if (isPlainTextType(type))
        return string.toUtf8();
    if (beforeKept) {
        if (std::optional<QByteArray> bytes = beforeKept())
            return bytes;
    }
    if (auto found = meta.constFind(type); found != meta.cend())
        return *found;
    return std::nullopt;
}

PasteboardItem PasteboardWritingItem::pasteboardItem() const
{
    QList<PasteboardType> types;
    for (const QString& type : writableTypes())
        types.append(PasteboardType(type));
    // The closure owns a copy of the writer, so the item can still answer after this object is
    // gone.
    return PasteboardItem(types,
                          [writer = *this](const PasteboardType& type) { return writer.value(type.identifier()); });
}

QList<PasteboardItem> withExtraTypes(QList<PasteboardItem> items,
                                     const QList<std::pair<PasteboardType, QByteArray>>& extra)
{
    if (items.isEmpty())
        return {PasteboardItem::withData(extra)};
    // Copied before the list's first item is replaced, because the new item falls back on the old
    // one for its data.
    const PasteboardItem first = items.first();
    QList<PasteboardType> types = first.types();
    for (const auto& [type, bytes] : extra) {
        if (!types.contains(type))
            types.append(type);
    }
    // `extra` is searched first, so its bytes win where both have a type. If the first item offers
    // A and B and `extra` holds B and C, the result offers A, B, C and takes B from `extra`. The
    // other items stay as they are.
    items.first() = PasteboardItem(types, [first, extra](const PasteboardType& type) -> std::optional<QByteArray> {
        for (const auto& [extraType, bytes] : extra) {
            if (extraType == type)
                return bytes;
        }
        return first.data(type);
    });
    return items;
}

} // namespace Clipnest
