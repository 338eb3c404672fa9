// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/Folder.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <vector>

namespace Clipnest
{

class Database;

/// Tells scripts which collections exist, newest first. Like the clip fetcher it may come before anything
/// else has touched the store, so it builds the store when nobody has yet. Blocks on the store's queue; any
/// thread. Borrows the database.
class FolderQuery
{
public:
    /// `enablesSync` is read only when the store has to be built.
    FolderQuery(Database& database, std::function<bool()> enablesSync)
        : m_database(database), m_enablesSync(std::move(enablesSync))
    {}

    /// The collections with one of `ids`; ids that match nothing are dropped.
    std::vector<Folder> entities(const QList<QUuid>& ids) const;
    /// The collections whose name contains `text`, case counting.
    std::vector<Folder> entities(const QString& matching) const;
    std::vector<Folder> suggestedEntities() const;

private:
    std::vector<Folder> checkedFetch() const;

    Database& m_database;
    std::function<bool()> m_enablesSync;
};

} // namespace Clipnest
