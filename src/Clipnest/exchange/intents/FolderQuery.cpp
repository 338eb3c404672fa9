// SPDX-License-Identifier: GPL-3.0-or-later
#include "FolderQuery.h"

#include "Clipnest/model/Database.h"
#include "Clipnest/model/FolderLoader.h"

#include <algorithm>

namespace Clipnest
{

std::vector<Folder> FolderQuery::entities(const QList<QUuid>& ids) const
{
    std::vector<Folder> folders = checkedFetch();
    std::erase_if(folders, [&ids](const Folder& folder) { return !ids.contains(folder.id); });
    return folders;
}

std::vector<Folder> FolderQuery::entities(const QString& matching) const
{
    std::vector<Folder> folders = checkedFetch();
    std::erase_if(folders, [&matching](const Folder& folder) { return !folder.name.contains(matching); });
    return folders;
}

std::vector<Folder> FolderQuery::suggestedEntities() const
{
    // Also built here: the command line lists collections before anything else may have opened the store.
    return checkedFetch();
}

std::vector<Folder> FolderQuery::checkedFetch() const
{
    if (!m_database.container())
        m_database.setupIfNeeded(m_enablesSync && m_enablesSync());
    return FolderFetcher::fetch(m_database);
}

} // namespace Clipnest
