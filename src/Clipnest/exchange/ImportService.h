// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/exchange/ExchangeError.h"
#include "Clipnest/exchange/Importation.h"

#include <QSet>

#include <tl/expected.hpp>
#include <vector>

namespace Clipnest
{

class Database;

/// The one writer of every import source into the store: the selected collections, the applications the
/// store does not know, and the clips of the selected collections. What already exists is not made again: a
/// collection or clip of the same id, an application of the same bundle identifier. All or nothing: the writes
/// go in one save, and a failure leaves the store as it was. Blocks its caller: call it off the main thread.
/// Holds nothing between calls; borrows the database.
class ImportService
{
public:
    struct Summary
    {
        int folders = 0;
        int apps = 0;
        int items = 0;
        /// Clips of the selected collections left out because a clip of their id was already stored.
        int keptItems = 0;
    };

    explicit ImportService(Database& database);

    /// The collections of `folders` whose id is ticked in `selection`, in the collections' order.
    static std::vector<Importation::Folder> selectedFolders(const std::vector<Importation::Folder>& folders,
                                                            const QSet<Importation::Folder>& selection);

    /// What was added to the store.
    [[nodiscard]] tl::expected<Summary, ExchangeError> import(const std::vector<Importation::App>& apps,
                                                              const std::vector<Importation::Folder>& folders,
                                                              const std::vector<Importation::Item>& items,
                                                              const QSet<Importation::Folder>& selection);

private:
    Database& m_database;
};

} // namespace Clipnest
