// SPDX-License-Identifier: GPL-3.0-or-later
#include "ItemDetailViewModel.h"

#include "Clipnest/model/ClipboardItem.h"
#include "Clipnest/model/Database.h"
#include "Clipnest/model/StoredClip.h"

namespace Clipnest
{

// Holds a clip's name as loaded beside the name as typed, and save() queues a write when the two
// differ.
void ItemDetailViewModel::load(const ClipboardItem& item)
{
    m_original = Original{item.name};
    m_name = item.name;
    Q_EMIT changed();
}

void ItemDetailViewModel::setName(const QString& name)
{
    if (m_name == name)
        return;
    m_name = name;
    Q_EMIT changed();
}

void ItemDetailViewModel::save(const ClipboardItem& item, Database* database)
{
    if (!isChanged() || !database)
        return;
    // The lambda takes its own copy of the name, so it never reads m_name from the store's queue.
    database->withManagedItem(item, [name = m_name](StoredClip& stored) { stored.name = name; });
}

} // namespace Clipnest
