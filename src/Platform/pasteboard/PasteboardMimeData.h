// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/pasteboard/PasteboardItem.h"

#include <QHash>
#include <QList>
#include <QMimeData>

namespace Platform
{

/// Pasteboard items as Qt's clipboard and drags carry them: one X11 selection whose targets stand for the
/// items' types through `X11TargetTable`. X11 has a single item, so the items are laid over each other: the
/// texts of all items joined by line feeds, the file URLs of all items as one URI list, and any other type from
/// the first item that has it. Data is asked of the items only when a reader wants a target; the items answer
/// from memory, on the thread Qt asks on (the main thread).
class PasteboardMimeData final : public QMimeData
{
    Q_OBJECT

public:
    explicit PasteboardMimeData(QList<PasteboardItem> items);
    ~PasteboardMimeData() override;

    const QList<PasteboardItem>& items() const { return m_items; }

    /// The items a drop's data stands for, read at once while the drop lives, as a read of the clipboard with
    /// the same targets gives them; a drag of this program's own hands back its items as they are.
    static QList<PasteboardItem> itemsOf(const QMimeData& mimeData);

    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    QByteArray bytes(const PasteboardType& type, const QString& format) const;

    QList<PasteboardItem> m_items;
    QStringList m_formats;
    QHash<QString, PasteboardType> m_typeOfFormat;
};

} // namespace Platform
