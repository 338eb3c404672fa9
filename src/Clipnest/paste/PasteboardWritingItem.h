// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/ClipboardItem.h"
#include "Clipnest/paste/CopySources.h"
#include "Platform/pasteboard/PasteboardItem.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

namespace Clipnest
{

/// The pasteboard writer of one stored clip in a full copy: it offers every type recorded at capture and
/// answers each from data gathered before the write, so a reader's request is answered at once, from memory,
/// on whatever thread asks. Immutable once made.
class PasteboardWritingItem
{
public:
    /// What the writer answers from.
    struct PreData
    {
        /// The clip's text after the copy-and-paste transforms.
        QString string;
        /// The stored image of an image clip, as stored.
        std::optional<QByteArray> image;
        /// That image in the format of each recorded image type that can carry it.
        QHash<QString, QByteArray> imageByType;
        /// The stored rich text of a rich-text clip.
        std::optional<QByteArray> richText;
        /// The raw bytes kept per recorded type at capture time.
        QHash<QString, QByteArray> meta;
        /// The reachable files of a file clip, written as items of their own after the clip's.
        QList<QUrl> files;

        /// Gathers everything, blocking; never on the main thread. Never fails: what cannot be had is absent.
        static PreData make(const ClipboardItem& item, const CopySources& sources, const TextTransform& transform);

        /// The data of one type, first rule that has data: image bytes in that type's format, the rich text for
        /// the rich-text type of its own format (RTF or HTML), the transformed text for the plain-text types,
        /// then `beforeKept` when given, then the bytes kept for the type; none when nothing answers.
        std::optional<QByteArray> answer(const QString& type,
                                         const std::function<std::optional<QByteArray>()>& beforeKept = {}) const;
    };

    PasteboardWritingItem(ClipboardItem item, PreData preData);

    const ClipboardItem& item() const { return m_item; }
    const PreData& preData() const { return m_preData; }

    /// The recorded types, each once, in order; a type that no data or only empty data answers is left out.
    QStringList writableTypes() const;
    std::optional<QByteArray> value(const QString& type) const { return m_preData.answer(type); }

    /// The writer as a pasteboard item whose data is produced when asked for.
    Platform::PasteboardItem pasteboardItem() const;

private:
    ClipboardItem m_item;
    PreData m_preData;
};

/// True for the three plain-text types that carry a clip's transformed text.
bool isPlainTextType(const QString& type);

/// `item` with `extra` types and their data after its own; an empty list becomes one item of `extra` alone.
QList<Platform::PasteboardItem> withExtraTypes(QList<Platform::PasteboardItem> items,
                                               const QList<std::pair<Platform::PasteboardType, QByteArray>>& extra);

} // namespace Clipnest
