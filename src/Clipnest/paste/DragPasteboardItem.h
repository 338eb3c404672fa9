// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/ClipboardItem.h"
#include "Clipnest/paste/PasteboardWritingItem.h"
#include "Platform/pasteboard/PasteboardItem.h"

#include <QUrl>

#include <optional>

namespace Clipnest
{

/// The pasteboard item of a clip dragged out of a list, with the data provider that answers its promised types.
/// A drop target asks for data while the drag runs and expects it at once, so everything the provider may be
/// asked for is gathered before the drag starts; the provider then answers synchronously, from memory, on any
/// thread. Immutable once made.
class DragPasteboardItem
{
public:
    /// Gathers the clip's data, blocking; never on the main thread.
    static DragPasteboardItem gather(const ClipboardItem& item, const CopySources& sources,
                                     const TextTransform& transform);
    DragPasteboardItem(ClipboardItem item, PasteboardWritingItem::PreData preData, std::optional<QUrl> imageFileUrl);

    const ClipboardItem& clipboardItem() const { return m_item; }

    /// The recorded types as recorded (repeats kept), and the file-URL type for an image clip.
    QStringList promisedTypes() const { return promisedTypes(m_item); }
    static QStringList promisedTypes(const ClipboardItem& item);
    /// The promised types of `item`, then the types its item carries at once.
    static QList<Platform::PasteboardType> types(const ClipboardItem& item);
    /// The data `item` carries at once for `type`: the untransformed text as the plain string, the own marker,
    /// the source application and the clip's id under the to-do-item type; none for every other type.
    static std::optional<QByteArray> directData(const ClipboardItem& item, const Platform::PasteboardType& type);
    /// The provider's answer for one promised type: the image in that type's format, the rich text, the
    /// transformed text for the plain-text types, the file's or the stored image's URL, else the bytes kept for
    /// the type.
    std::optional<QByteArray> provideData(const QString& type) const;

    /// The item: the promised types, the untransformed text as the plain string, the own marker, the source
    /// application and the clip's id under the to-do-item type.
    Platform::PasteboardItem makePasteboardItem() const;

private:
    ClipboardItem m_item;
    PasteboardWritingItem::PreData m_preData;
    std::optional<QUrl> m_imageFileUrl;
};

} // namespace Clipnest
