// SPDX-License-Identifier: GPL-3.0-or-later
#include "FolderDrop.h"

#include "Clipnest/list/ClipActions.h"
#include "Clipnest/list/ClipListState.h"
#include "Clipnest/model/Folder.h"
#include "Platform/base/DispatchQueue.h"
#include "Platform/pasteboard/PasteboardMimeData.h"
#include "Platform/pasteboard/PasteboardType.h"

#include <QMimeData>
#include <QPointer>
#include <QStringDecoder>

namespace Clipnest
{

namespace
{

QString toDoItem()
{
    return Platform::PasteboardType::toDoItem().identifier();
}

} // namespace

bool FolderDrop::accepts(const QMimeData& mimeData)
{
    return !providers(mimeData).isEmpty();
}

QList<Toolcrate::ItemProvider> FolderDrop::providers(const QMimeData& mimeData)
{
    // Only this program's own drags carry its items; another program may offer the id's type, but names no
    // clip of ours.
    const auto* own = qobject_cast<const Platform::PasteboardMimeData*>(&mimeData);
    if (!own)
        return {};
    QList<Toolcrate::ItemProvider> providers;
    for (const Platform::PasteboardItem& item : own->items()) {
        if (!item.hasType(Platform::PasteboardType::toDoItem()))
            continue;
        Toolcrate::ItemProvider provider;
        provider.registerItem(toDoItem(), item.data(Platform::PasteboardType::toDoItem()).value_or(QByteArray()));
        providers.append(provider);
    }
    return providers;
}

QList<QUuid> FolderDrop::clipIds(const QByteArray& payload)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(payload);
    if (decoder.hasError())
        return {};
    QList<QUuid> ids;
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) {
        const QUuid id = QUuid::fromString(line.trimmed());
        if (!id.isNull())
            ids.append(id);
    }
    return ids;
}

bool FolderDrop::moveItemToFolder(const QList<Toolcrate::ItemProvider>& providers, ClipListState& listState,
                                  const Folder& folder)
{
    if (providers.isEmpty() || !providers.first().hasItemConforming(toDoItem()))
        return false;
    const std::optional<QByteArray> payload = providers.first().loadObject<QByteArray>(toDoItem());
    const QList<QUuid> ids = payload ? clipIds(*payload) : QList<QUuid>{};
    if (ids.isEmpty())
        return true; // the drag offered the type but names no clip: accepted, and nothing changes
    // Filed on the next turn, as the drop has been answered by then.
    Platform::DispatchQueue::main().async([holder = QPointer(&listState), ids, folder] {
        if (holder)
            holder->actions().fileInFolder(ids, folder);
    });
    return true;
}

} // namespace Clipnest
