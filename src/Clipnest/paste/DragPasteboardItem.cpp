// SPDX-License-Identifier: GPL-3.0-or-later
#include "DragPasteboardItem.h"

#include "Platform/pasteboard/UniformType.h"

namespace Clipnest
{

using Platform::PasteboardItem;
using Platform::PasteboardType;
namespace UniformType = Platform::UniformType;

DragPasteboardItem DragPasteboardItem::gather(const ClipboardItem& item, const CopySources& sources,
                                              const TextTransform& transform)
{
    PasteboardWritingItem::PreData preData = PasteboardWritingItem::PreData::make(item, sources, transform);
    std::optional<QUrl> imageFileUrl;
    if (const auto* image = item.itemContent.as<ItemContent::Image>(); image && sources.imageFileUrl)
        imageFileUrl = sources.imageFileUrl(*image);
    return DragPasteboardItem(item, std::move(preData), std::move(imageFileUrl));
}

DragPasteboardItem::DragPasteboardItem(ClipboardItem item, PasteboardWritingItem::PreData preData,
                                       std::optional<QUrl> imageFileUrl)
    : m_item(std::move(item)), m_preData(std::move(preData)), m_imageFileUrl(std::move(imageFileUrl))
{}

QStringList DragPasteboardItem::promisedTypes() const
{
    QStringList types = m_item.pbTypes;
    if (m_item.itemType == ItemType::image)
        types.append(UniformType::fileUrl());
    return types;
}

std::optional<QByteArray> DragPasteboardItem::provideData(const QString& type) const
{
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
    // Set at once, these win over the provider for their types; the plain string is the untransformed text.
    const QList<std::pair<PasteboardType, QByteArray>> direct = {
        {PasteboardType::string(), m_item.string.toUtf8()},
        {PasteboardType::fromClipnest(), QByteArrayLiteral("1")},
        {PasteboardType::source(), m_item.appBundleId.toUtf8()},
        {PasteboardType::toDoItem(), m_item.id.toString(QUuid::WithoutBraces).toUpper().toUtf8()},
    };
    QList<PasteboardType> types;
    for (const QString& type : promisedTypes())
        types.append(PasteboardType(type));
    for (const auto& [type, bytes] : direct) {
        if (!types.contains(type))
            types.append(type);
    }
    return PasteboardItem(types, [provider = *this, direct](const PasteboardType& type) -> std::optional<QByteArray> {
        for (const auto& [directType, bytes] : direct) {
            if (directType == type)
                return bytes;
        }
        return provider.provideData(type.identifier());
    });
}

} // namespace Clipnest
