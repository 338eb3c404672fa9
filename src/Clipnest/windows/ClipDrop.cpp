// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/windows/ClipDrop.h"

#include "Clipnest/list/ItemsHolder.h"
#include "Platform/pasteboard/PasteboardType.h"

#include <QMimeData>
#include <QStringDecoder>

namespace Clipnest::ClipDrop
{

namespace
{

const QString& clipFormat()
{
    return Platform::PasteboardType::toDoItem().identifier();
}

} // namespace

bool carriesClip(const QMimeData* data)
{
    return data && data->hasFormat(clipFormat());
}

bool moveItemToFolder(const QMimeData* data, ItemsHolder& list, const Folder& folder)
{
    if (!carriesClip(data))
        return false;
    const QByteArray bytes = data->data(clipFormat());
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return true;
    const QUuid id(text);
    if (id.isNull())
        return true;
    // Only the clips this list holds can be moved; one dragged from another list that does not show it now
    // finds nothing here.
    for (const ClipboardItem& item : list.items()) {
        if (item.id == id) {
            list.toggleFolder(item, folder);
            break;
        }
    }
    return true;
}

} // namespace Clipnest::ClipDrop
