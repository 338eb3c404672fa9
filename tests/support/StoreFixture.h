// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/Database.h"
#include "Clipnest/model/FolderLoader.h"
#include "support/TestDataFolder.h"

#include <QSettings>

#include <optional>
#include <utility>

/// A store as the program opens it, in a fresh data folder: the database set up without sync, the
/// collections' defaults file beside it and a collection loader over both. Members are destroyed in
/// reverse order, so the loader's queue drains before the database and the folder go away.
struct StoreFixture
{
    explicit StoreFixture(Clipnest::Database::Options options = {}) : database(std::move(options))
    {
        database.setup(false);
        folders.emplace(database, defaults);
    }

    /// Reads the stored collections into the loader; a test that stores collections first calls it after.
    void loadFolders() { folders->load(database.backgroundContext()); }

    TestDataFolder folder;
    Clipnest::Database database;
    QSettings defaults{folder.root() + QStringLiteral("/defaults.ini"), QSettings::IniFormat};
    std::optional<Clipnest::FolderLoader> folders;
};
