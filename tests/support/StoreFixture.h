// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/Database.h"
#include "Clipnest/model/FolderLoader.h"
#include "Platform/base/Paths.h"
#include "support/TestDataFolder.h"

#include <QDir>
#include <QSettings>

#include <memory>
#include <optional>
#include <utility>

/// Where a StoreFixture's files lie and whether its store is opened; the defaults suit most tests.
struct StoreLayout
{
    /// The store file in the folder's root instead of Paths::dataDir(), unless the options name a directory.
    bool storesInRoot = false;
    /// The defaults file in Paths::configDir(), where the program keeps it, instead of the folder's root.
    bool keepsDefaultsInConfigDir = false;
    /// False for a store the program has not set up yet (or could not): no file is opened.
    bool isSetUp = true;
};

/// A store as the program opens it, in a fresh data folder: the database set up without sync, the
/// collections' defaults file beside it and a collection loader over both. Members are destroyed in
/// reverse order, so the loader's queue drains before the database and the folder go away.
struct StoreFixture
{
    using Layout = StoreLayout;

    explicit StoreFixture(Clipnest::Database::Options options = {}, Layout layout = {})
        : database(withDirectory(options, layout)), defaults(defaultsPath(layout), QSettings::IniFormat),
          m_options(std::move(options)), m_layout(layout)
    {
        open();
    }

    /// Reads the stored collections into the loader; a test that stores collections first calls it after.
    void loadFolders() { folders->load(database.backgroundContext()); }

    /// Closes the store as the program does when it quits (the loader, then the database and the defaults
    /// file) and opens it again over the same folder, as the next launch does. Whatever else a test built
    /// over `database` must be gone first.
    void reopen() { reopen(m_options, m_layout); }
    void reopen(Clipnest::Database::Options options, Layout layout = {})
    {
        folders.reset();
        defaults.sync();
        // Replaced in place, so what a test holds by reference or pointer refers to the new objects.
        std::destroy_at(&database);
        std::destroy_at(&defaults);
        std::construct_at(&defaults, defaultsPath(layout), QSettings::IniFormat);
        std::construct_at(&database, withDirectory(options, layout));
        m_options = std::move(options);
        m_layout = layout;
        open();
    }

    TestDataFolder folder;
    Clipnest::Database database;
    QSettings defaults;
    std::optional<Clipnest::FolderLoader> folders;

private:
    Clipnest::Database::Options withDirectory(Clipnest::Database::Options options, Layout layout) const
    {
        if (layout.storesInRoot && options.directory.isEmpty())
            options.directory = folder.root();
        return options;
    }

    QString defaultsPath(Layout layout) const
    {
        const QDir dir(layout.keepsDefaultsInConfigDir ? Platform::Paths::configDir() : folder.root());
        return dir.filePath(QStringLiteral("defaults.ini"));
    }

    void open()
    {
        if (m_layout.isSetUp)
            database.setup(false);
        folders.emplace(database, defaults);
    }

    Clipnest::Database::Options m_options;
    Layout m_layout;
};
