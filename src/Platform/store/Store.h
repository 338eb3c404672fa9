// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/store/EntityDescription.h"
#include "Platform/store/StoreError.h"
#include "Platform/store/StoreSql.h"

#include <QString>
#include <QUuid>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <tl/expected.hpp>
#include <vector>

namespace Platform
{

class Context;
class DispatchQueue;
class StoreConnection;

/// The entities of a store and the steps that build its schema: `migrations[i]` takes a file from schema
/// version i to i + 1 (kept in the file's `PRAGMA user_version`). Steps are only ever appended.
struct StoreModel
{
    std::vector<const EntityDescription*> entities;
    std::vector<QString> migrations;
    /// Whether each search table has a pair table beside it (see StoreSql::pairTableName), which a search of
    /// two characters reads, and the store keeps filled. A store whose file has none yet reads it as false.
    bool searchIndexesPairs = false;
    /// Rows a partial index keeps apart, for cheap counts (see StoreSql::RareRows).
    std::optional<StoreSql::RareRows> rareRows = std::nullopt;

    const EntityDescription* entity(const QString& name) const;
};

/// One SQLite database file in WAL mode and the contexts working on it. Each context has a connection and a
/// serial queue of its own; when one saves, the others refresh their fetched-results controllers and
/// `remoteChangeNotification` is posted on the default notification centre. Thread-safe.
class Store : public std::enable_shared_from_this<Store>
{
public:
    /// Posted with the userInfo "path" and "storeIdentifier" after a context of a store saved.
    static const QString remoteChangeNotification;

    struct Opened
    {
        std::shared_ptr<Store> store;
        /// Where an unreadable file was moved before a fresh one was made, with what was wrong with it.
        std::optional<QString> keptAsidePath;
        std::optional<StoreError> keptAsideReason;
    };

    /// Opens or creates the file at `path` and brings its schema up to date.
    [[nodiscard]] static tl::expected<std::shared_ptr<Store>, StoreError> open(const QString& path, StoreModel model);
    /// Like `open`, but a file that cannot be opened, fails its integrity check or cannot be migrated is moved
    /// aside under a new name (with its journal files), never deleted, and a fresh store is made in its place.
    [[nodiscard]] static tl::expected<Opened, StoreError> openKeepingAside(const QString& path, StoreModel model);

    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    QString path() const { return m_path; }
    /// The identity of this file, made when it was created; object identifiers carry it.
    QUuid identifier() const { return m_identifier; }
    const StoreModel& model() const { return m_model; }

    /// A new context with its own connection and a serial queue named `label`.
    [[nodiscard]] tl::expected<std::shared_ptr<Context>, StoreError> newContext(const QString& label);

    /// Waits until the search entries of rows stored without one, and the pair entries of every row, are written,
    /// and the search indexes merged (benchmarks and tests).
    void waitForSearchIndex();
    /// Keeps the writing of those entries from going on while the token lives; for tests of what searches see
    /// before it ran.
    [[nodiscard]] std::shared_ptr<void> holdSearchIndex();

private:
    friend class Context;
    Store(QString path, StoreModel model, QUuid identifier);
    void contextDidSave(const Context* saver);
    /// Has the store's queue write the missing search entries, one short write at a time, so other writers get
    /// their turn in between.
    void fillSearchIndexSoon();
    void fillSearchIndexStep();
    enum class SearchFill
    {
        done,
        more,
        busy,
        failed,
    };
    /// Writes the entries of one run of rows.
    [[nodiscard]] SearchFill fillSearchIndexChunk();
    /// Has the store's queue write the pair entries of the rows after the pair tables' marks, once no context
    /// has stored a row for a while: a bulk write never waits for them, and a search of two characters tests
    /// the text of those rows meanwhile.
    void indexPairsSoon();
    void indexPairsStep();
    /// Writes the pair entries of the next rows after a mark.
    [[nodiscard]] SearchFill indexPairsChunk();
    /// Has the store's queue merge the search tables' indexes, in small steps of their own, once no context has
    /// written for a while (after the pair entries), until no merge is left: writers add segments to the
    /// indexes without merging them, and leave only a level grown very long to the writer that fills it.
    /// `whole` merges every segment into one, as after a bulk write.
    void mergeSearchIndexSoon(bool whole);
    /// Makes one step of the merge; `more` while some merge is under way or due.
    [[nodiscard]] SearchFill mergeSearchIndexChunk();
    /// The connection of the search entries' and pair entries' writing, opened when first needed.
    [[nodiscard]] tl::expected<StoreConnection*, StoreError> searchConnection();
    void forget(const Context* context);
    /// Asks the checkpoint thread for a checkpoint; whether one asked for earlier has not begun yet.
    bool checkpointSoon();

    QString m_path;
    StoreModel m_model;
    QUuid m_identifier;
    std::mutex m_mutex;
    std::vector<std::weak_ptr<Context>> m_contexts;
    /// Copies the write-ahead log back into the file for the contexts, which then need not stop for it, and
    /// writes the search entries that bulk writes left out, on a connection it holds only while it has such work.
    /// The connections are used on the queue only; the queue goes first.
    std::unique_ptr<StoreConnection> m_checkpointConnection;
    std::unique_ptr<StoreConnection> m_searchConnection;
    std::unique_ptr<DispatchQueue> m_checkpointQueue;
    std::atomic_bool m_checkpointPending = false;
    std::atomic_bool m_searchFillScheduled = false;
    std::atomic_bool m_searchFillRequested = false;
    std::atomic_int m_searchFillHolds = 0;
    std::atomic_bool m_pairsScheduled = false;
    /// How often the contexts stored new rows, and when they last did on the steady clock.
    std::atomic<quint64> m_pairRequests = 0;
    std::atomic<qint64> m_lastPairRequestNs = 0;
    /// Whether writing pair entries failed once; used on the queue only.
    bool m_pairsFailed = false;
    /// Whether pair entries were written since the writer last finished; used on the queue only.
    bool m_pairsWritten = false;
    std::atomic_bool m_mergeRequested = false;
    std::atomic_bool m_mergeWhole = false;
    /// Whether merging failed once; used on the queue only.
    bool m_mergeFailed = false;
    std::atomic_bool m_closing = false;
};

} // namespace Platform
