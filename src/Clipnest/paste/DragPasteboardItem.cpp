// SPDX-License-Identifier: GPL-3.0-or-later
#include "DragPasteboardItem.h"

#include "Platform/pasteboard/UniformType.h"

namespace Clipnest
{

using Platform::PasteboardItem;
using Platform::PasteboardType;
namespace UniformType = Platform::UniformType;

// Gathers what a dragged clip may be asked for and answers a drop target from memory. `gather`
// does the blocking reads and transforms and returns a self-contained item. Requests are then
// tried in two steps: `directData` answers the few types that need only the record, and
// `provideData` looks in the gathered data for the others. Both type lists can be built from the
// record alone, so a drag can announce its types before `gather` has run.
DragPasteboardItem DragPasteboardItem::gather(const ClipboardItem& record, const CopySources& sources,
                                              const TextTransform& transform)
{
    const ClipboardItem item = sources.withWholeText(record);
    PasteboardWritingItem::PreData preData = PasteboardWritingItem::PreData::make(item, sources, transform);
    std::optional<QUrl> imageFileUrl;
    // The URL is looked up now, since `provideData` has no access to the sources later. It stays
    // empty for clips that aren't images or when no lookup is set.
    if (const auto* image = item.itemContent.as<ItemContent::Image>(); image && sources.imageFileUrl)
        imageFileUrl = sources.imageFileUrl(*image);
    return DragPasteboardItem(item, std::move(preData), std::move(imageFileUrl));
}

DragPasteboardItem::DragPasteboardItem(ClipboardItem item, PasteboardWritingItem::PreData preData,
                                       std::optional<QUrl> imageFileUrl)
    : m_item(std::move(item)), m_preData(std::move(preData)), m_imageFileUrl(std::move(imageFileUrl))
{}

QStringList DragPasteboardItem::promisedTypes(const ClipboardItem& item)
{
    QStringList types = item.pbTypes;
    if (item.itemType == ItemType::image)
        types.append(UniformType::fileUrl());
    return types;
}

QList<PasteboardType> DragPasteboardItem::types(const ClipboardItem& item)
{
    QList<PasteboardType> types;
    for (const QString& type : promisedTypes(item))
        types.append(PasteboardType(type));
    // The check only keeps these four from being added twice; repeats among the recorded types
    // stay. Recorded types A, A on an image clip give A, A, the file-URL type, then those of the
    // four not yet listed.
    for (const PasteboardType& type : {PasteboardType::string(), PasteboardType::fromClipnest(),
                                       PasteboardType::source(), PasteboardType::toDoItem()}) {
        if (!types.contains(type))
            types.append(type);
    }
    return types;
}

// An empty optional means the type isn't carried at once, and the caller goes on to the gathered
// data.
std::optional<QByteArray> DragPasteboardItem::directData(const ClipboardItem& item, const PasteboardType& type)
{
    // Set at once, these win over the provider for their types; the plain string is the untransformed text.
    if (type == PasteboardType::string())
        return item.string.toUtf8();
    if (type == PasteboardType::fromClipnest())
        return QByteArrayLiteral("1");
    if (type == PasteboardType::source())
        return item.appBundleId.toUtf8();
    if (type == PasteboardType::toDoItem())
        return item.id.toString(QUuid::WithoutBraces).toUpper().toUtf8();
    return std::nullopt;
}

std::optional<QByteArray> DragPasteboardItem::provideData(const QString& type) const
{
    // The function passed along covers file URLs only and gives nothing for other types. One
    // answer holds one URL, so a clip with three files yields its first here.
    return m_preData.answer(type, [&]() -> std::optional<QByteArray> {
        if (!UniformType::conformsTo(type, UniformType::fileUrl()))
            return std::nullopt;
        if (m_item.itemContent.as<ItemContent::File>() && !m_preData.files.isEmpty())
            return m_preData.files.first().toEncoded();
        if (m_item.itemContent.as<ItemContent::Image>() && m_imageFileUrl)
            return m_imageFileUrl->toEncoded();
        return std::nullopt;
    });
}

PasteboardItem DragPasteboardItem::makePasteboardItem() const
{
    // The provider keeps a copy of this object, so the pasteboard item stays usable after the
    // original is gone. Direct data goes first, so the plain string is the untransformed text even
    // when that type was also recorded.
    return PasteboardItem(types(m_item), [provider = *this](const PasteboardType& type) -> std::optional<QByteArray> {
        if (std::optional<QByteArray> direct = directData(provider.m_item, type))
            return direct;
        return provider.provideData(type.identifier());
    });
}

} // namespace Clipnest
