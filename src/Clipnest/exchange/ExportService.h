// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/exchange/ExchangeError.h"
#include "Clipnest/model/Folder.h"
#include "Clipnest/model/ItemType.h"

#include <QSet>
#include <QString>

#include <tl/expected.hpp>

namespace Clipnest
{

class Database;

/// Writes the import/export file: the clips of the chosen kinds in the chosen collections, those collections,
/// and every known source application. Reads the store through a context of its own and writes as it reads,
/// so a large history is never held whole. Blocks its caller until the file is written: call it off the main thread.
/// Holds nothing between calls; borrows the database.
class ExportService
{
public:
    explicit ExportService(Database& database);

    /// Collections are matched by id, so one renamed since it was ticked is still exported. The file appears
    /// complete or not at all (written aside, then renamed over `path`).
    [[nodiscard]] tl::expected<void, ExchangeError> exportItems(const QSet<ItemType>& itemTypes,
                                                                const QSet<Folder>& folders, const QString& path);

private:
    Database& m_database;
};

} // namespace Clipnest
