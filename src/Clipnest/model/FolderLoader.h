// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/Folder.h"

#include <QList>
#include <QObject>

#include <memory>
#include <optional>
#include <vector>

class QSettings;

namespace Platform
{
class Context;
class DispatchQueue;
template <typename T> class FRCHandler;
} // namespace Platform

namespace Clipnest
{

struct StoredCollection;
class Database;

/// Publishes the stored collections, newest first and one per id, keeps the selected one across launches
/// (user defaults "FolderLoader.folderId"), and adds, edits and reorders collections. Loads run on its queue
/// "FolderLoader.Queue", conversion on the store's queue; `folders` and `selected` live on the main thread.
/// Lives for the whole process; borrows the database and the defaults.
class FolderLoader : public QObject
{
    Q_OBJECT

public:
    static const QString selectedIdKey;

    FolderLoader(Database& database, QSettings& defaults, QObject* parent = nullptr);
    ~FolderLoader() override;

    const std::vector<Folder>& folders() const { return m_folders; }
    const std::optional<Folder>& selected() const { return m_selected; }
    /// Selects a collection (or none) and remembers its id for the next launch.
    void setSelected(std::optional<Folder> folder);
    /// The remembered id: the upper-case UUID text, or empty.
    QString selectedId() const;

    void load(std::shared_ptr<Platform::Context> context);
    /// Inserts a new collection, newest of all, in `context`; call it on the context's queue.
    static std::optional<Platform::ObjectId> add(Platform::Context& context, const QString& name, const QString& color,
                                                 const QString& icon);
    /// Inserts a new collection on the store's background context; nothing without one.
    void add(const QString& name, const QString& color, const QString& icon);
    /// Writes the record's name, colour and icon to its stored collection.
    void update(const Folder& folder);
    /// Moves the collections at `sources` to `destination` (positions in `folders` before the move) and stores
    /// that order; `folders` follows once the store reports it.
    void move(const QList<int>& sources, int destination);
    /// Stores `folders` order as creation dates one second apart, newest first. On the context's queue.
    static void reorder(const std::vector<Folder>& folders, Platform::Context& context);
    void waitUntilLoaded();

signals:
    void foldersChanged();
    void selectedChanged();

private:
    void publish(const std::vector<StoredCollection>& objects);
    void setFolders(std::vector<Folder> folders);
    void restoreSelection();

    Database& m_database;
    QSettings& m_defaults;
    std::vector<Folder> m_folders;
    std::optional<Folder> m_selected;
    std::shared_ptr<Platform::FRCHandler<StoredCollection>> m_fetchController;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::unique_ptr<Platform::DispatchQueue> m_queue;
};

/// Reads the collections once, for scripts and the command line.
namespace FolderFetcher
{
/// Newest first, one per id; empty without a store. Waits for the store's queue.
std::vector<Folder> fetch(Database& database);
/// The same from `context`, on its queue; empty when the fetch fails.
std::vector<Folder> fetch(Platform::Context& context);
} // namespace FolderFetcher

} // namespace Clipnest
