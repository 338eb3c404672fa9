// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/store/EntityDescription.h"
#include "Platform/store/FetchRequest.h"
#include "Platform/store/StoreConnection.h"
#include "Platform/store/StoreError.h"
#include "Platform/store/StoreSql.h"

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <tl/expected.hpp>
#include <vector>

namespace SQLite
{
class Statement;
} // namespace SQLite

namespace Platform
{

class DispatchQueue;
class FetchedResultsController;
class Store;
struct StoreModel;

/// One row of `Context::read` as SQLite holds it, without a value made of it; valid only while the reader
/// runs. Columns count from 0 in the order they were asked for.
class StoredRow
{
public:
    explicit StoredRow(SQLite::Statement& statement) : m_statement(statement) {}
    bool isNull(int column) const;
    /// The UTF-8 bytes of a text column (or the bytes of any other); a null view for no value, an empty one
    /// for the empty text.
    QByteArrayView text(int column) const;
    qint64 integer(int column) const;

private:
    SQLite::Statement& m_statement;
};

/// Values of one row turned into what the store binds, ahead of `Context::insert`. Making them touches no
/// connection, so a caller with many rows can make the next ones on another thread while the context writes.
struct PreparedValues
{
    const EntityDescription* entity = nullptr;
    std::vector<QString> names;
    std::vector<StoreSql::SqlValue> bindings;

    [[nodiscard]] static tl::expected<PreparedValues, StoreError> make(const StoreModel& model, const QString& entity,
                                                                       const Values& values);
};

/// The attributes of rows written many at a time with `Context::insertUnindexed`, in the order their values
/// come, looked up once for all of them.
struct InsertColumns
{
    const EntityDescription* entity = nullptr;
    std::vector<const AttributeDescription*> attributes;
    QString sql;

    [[nodiscard]] static tl::expected<InsertColumns, StoreError> make(const StoreModel& model, const QString& entity,
                                                                      const std::vector<QString>& names);
};

/// A working area on a store with a connection and a serial queue of its own. Every operation but `perform`,
/// `performAndWait` and `queue` runs on that queue. Changes are an open write transaction until `save`: other
/// contexts see only saved data, and a crash loses only unsaved work. After the block that changed something,
/// the fetched-results controllers of this context refresh themselves on its queue.
class Context : public std::enable_shared_from_this<Context>
{
public:
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    QString label() const { return m_label; }
    DispatchQueue& queue() { return *m_queue; }
    const std::shared_ptr<Store>& store() const { return m_store; }

    /// Runs `block` on the context's queue; the context stays alive until it has run.
    void perform(std::function<void()> block);
    /// Runs `block` on the context's queue and waits for it (inline when already there).
    void performAndWait(const std::function<void()>& block);

    [[nodiscard]] tl::expected<ObjectId, StoreError> insert(const QString& entity, const Values& values);
    [[nodiscard]] tl::expected<ObjectId, StoreError> insert(const PreparedValues& values);
    /// Writes rows of `columns`, their values already as stored and one row after another in `values`, for a
    /// writer of many rows (an import).
    /// Their search entries are not written with them: after the save the store writes them in the background,
    /// and searches test these rows' text directly until then. On failure the rows written so far stay with the
    /// rest of the unsaved changes, unless even they could not be noted: then all unsaved changes are dropped.
    [[nodiscard]] tl::expected<void, StoreError> insertUnindexed(const InsertColumns& columns,
                                                                 const std::vector<StoreSql::SqlValue>& values);
    /// Ahead of writing about `rows` rows of `entity`: when they are at least as many as those stored, the
    /// entity's indexes go until the save, which builds them again. Built sorted at once they cost far less than
    /// kept up row by row, above all for values in no order of their own (random identifiers).
    [[nodiscard]] tl::expected<void, StoreError> setIndexesAside(const QString& entity, qint64 rows);
    /// Writes `changes` into the object; fails with notFound when it no longer exists.
    [[nodiscard]] tl::expected<void, StoreError> update(const ObjectId& objectId, const Values& changes);
    [[nodiscard]] tl::expected<void, StoreError> remove(const ObjectId& objectId);
    /// The object, when it still exists in this store and belongs to the entity its identifier names.
    [[nodiscard]] tl::expected<ManagedObject, StoreError> existingObject(const ObjectId& objectId);
    /// One attribute, also one that fetches leave out.
    [[nodiscard]] tl::expected<QVariant, StoreError> value(const ObjectId& objectId, const QString& attribute);
    [[nodiscard]] tl::expected<std::vector<ManagedObject>, StoreError> fetch(const FetchRequest& request);
    /// Hands `reader` every row the request matches with only the attributes `columns`, as stored, in one read:
    /// for callers that go through many rows once (an export, a lookup of identifiers) and need no objects.
    [[nodiscard]] tl::expected<void, StoreError> read(const FetchRequest& request, const QStringList& columns,
                                                      const std::function<void(const StoredRow&)>& reader);
    [[nodiscard]] tl::expected<int, StoreError> count(const FetchRequest& request);
    /// Deletes what the request matches in the store without loading it, saves, and hands back the
    /// identifiers; the controllers of this context report the deletions.
    [[nodiscard]] tl::expected<std::vector<ObjectId>, StoreError> batchDelete(const FetchRequest& request);
    /// The same, handing back each deleted object with the values it had of the `returning` attributes (the
    /// others stay invalid), for callers that clean up after what was deleted.
    [[nodiscard]] tl::expected<std::vector<ManagedObject>, StoreError> batchDelete(const FetchRequest& request,
                                                                                   const QStringList& returning);

    bool hasChanges() const { return m_inTransaction; }
    /// Commits the changes; on failure they stay and go with the next save.
    [[nodiscard]] tl::expected<void, StoreError> save();
    /// Drops the unsaved changes.
    void rollback();
    /// Lets go of the connection's cached pages that no open read or write holds; they are read again when
    /// needed.
    void releaseMemory();

private:
    friend class Store;
    friend class FetchedResultsController;
    Context(std::shared_ptr<Store> store, QString label, std::unique_ptr<StoreConnection> connection);
    [[nodiscard]] tl::expected<void, StoreError> begin();
    void changed();
    void processPendingChanges();
    void registerController(const std::shared_ptr<FetchedResultsController>& controller);
    void mergeRemoteChanges();
    [[nodiscard]] tl::expected<const EntityDescription*, StoreError> entityOf(const ObjectId& objectId) const;

    std::shared_ptr<Store> m_store;
    QString m_label;
    std::unique_ptr<StoreConnection> m_connection;
    bool m_inTransaction = false;
    /// The unsaved changes hold rows without search entries, which the store writes after the save.
    bool m_leavesSearchEntries = false;
    /// The unsaved changes hold new rows of an entity with a pair table, whose entries the store writes later.
    bool m_leavesPairEntries = false;
    /// The connection's count of changed rows when the transaction began.
    qint64 m_changesAtBegin = 0;
    /// The last rowid each entity's pair table has entries for, read once in a transaction: only the store's
    /// own writer, which waits for the transaction, moves it on.
    QHash<QString, qint64> m_pairsThrough;
    /// That rowid for `entity`; throws as SQLite does.
    qint64 pairsThrough(const QString& entity);
    /// Writes the pair entries of the new rows `first` to `last` that the store will not write itself, those
    /// that took the rowid of a row it wrote them for; throws as SQLite does.
    void writeEarlyPairEntries(const EntityDescription& entity, qint64 first, qint64 last);
    /// The statements that make the indexes set aside again.
    std::vector<std::string> m_indexesAside;
    bool m_processScheduled = false;
    std::vector<std::weak_ptr<FetchedResultsController>> m_controllers;
    /// The statements of the last insert into each entity, reused while the same attributes are given.
    struct InsertPlan
    {
        std::vector<QString> names;
        QString sql;
        QString searchSql;
        /// Whether the row lies in a run whose search entries are still to be written.
        QString unindexedSql;
        /// For each searchable attribute, its position in the given values, or -1.
        std::vector<int> searchPositions;
        std::vector<const AttributeDescription*> attributes;
        /// The pair entry of a row the store already wrote pair entries beyond (see writeEarlyPairEntries).
        QString pairSql;
        /// The statements of the four, found on first use: a bulk write would otherwise hash their texts
        /// for every row.
        mutable sqlite3_stmt* insertStatement = nullptr;
        mutable sqlite3_stmt* searchStatement = nullptr;
        mutable sqlite3_stmt* unindexedStatement = nullptr;
        mutable sqlite3_stmt* pairStatement = nullptr;
    };
    std::vector<std::pair<QString, InsertPlan>> m_insertPlans;
    const InsertPlan* insertPlan(const EntityDescription& entity, const std::vector<QString>& names);
    std::unique_ptr<DispatchQueue> m_queue;
};

} // namespace Platform
