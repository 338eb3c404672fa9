// SPDX-License-Identifier: GPL-3.0-or-later
#include "Store.h"

#include "Platform/base/DispatchQueue.h"
#include "Platform/base/Heap.h"
#include "Platform/base/Log.h"
#include "Platform/base/NotificationCenter.h"
#include "Platform/store/Context.h"
#include "Platform/store/StoreConnection.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <SQLiteCpp/SQLiteCpp.h>
#include <functional>
#include <optional>
#include <sqlite3.h>
#include <thread>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace Platform
{

const QString Store::remoteChangeNotification = u"storeRemoteChange"_s;

namespace
{

// Rows whose search entries one write of the filler makes: about 25 ms of work, which other writers wait out.
constexpr qint64 searchFillRows = 2000;
// When another writer holds the store, and when writing failed otherwise.
constexpr std::chrono::milliseconds searchFillBusyRetry{250};
constexpr std::chrono::milliseconds searchFillFailureRetry{5000};
// Rows whose pair entries one write makes, about 15 ms of work, once no context has stored a row for this long.
constexpr qint64 pairRows = 1000;
constexpr std::chrono::milliseconds pairsStill{1000};
// Pages of a search index one merge step writes: 5 to 7 ms of work on a big history, which a capture may wait out.
constexpr int mergePages = 16;

qint64 steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

/// Whether every searchable entity has its pair table: a model is given the tables its migrations make.
bool hasPairTables(StoreConnection& connection, const StoreModel& model)
{
    for (const EntityDescription* entity : model.entities) {
        if (!StoreSql::isSearchable(*entity))
            continue;
        try {
            SQLite::Statement table(connection.database(), "SELECT 1 FROM sqlite_master WHERE name = ?");
            table.bind(1, StoreSql::pairsIndexedTableName(entity->name).toStdString());
            if (!table.executeStep())
                return false;
        } catch (const SQLite::Exception&) {
            return false;
        }
    }
    return true;
}

/// Whether the query `rowsOf` makes for some searchable entity finds a row; true when one cannot be read, so
/// that the writer runs and says what is wrong.
bool anySearchableRow(StoreConnection& connection, const StoreModel& model,
                      const std::function<QString(const EntityDescription&)>& rowsOf)
{
    for (const EntityDescription* entity : model.entities) {
        if (!StoreSql::isSearchable(*entity))
            continue;
        try {
            SQLite::Statement any(connection.database(), QString(rowsOf(*entity) + u" LIMIT 1"_s).toStdString());
            if (any.executeStep())
                return true;
        } catch (const SQLite::Exception&) {
            return true;
        }
    }
    return false;
}

/// Whether some row of a searchable entity lies after its pair table's mark.
bool hasPairlessRows(StoreConnection& connection, const StoreModel& model)
{
    return model.searchIndexesPairs &&
           anySearchableRow(connection, model, [](const EntityDescription& entity) -> QString {
               return u"SELECT 1 FROM "_s + StoreSql::quoted(entity.name) +
                      u" WHERE rowid > (SELECT coalesce(max(\"through\"), 0) FROM "_s +
                      StoreSql::quoted(StoreSql::pairsIndexedTableName(entity.name)) + u')';
           });
}

} // namespace

const EntityDescription* StoreModel::entity(const QString& name) const
{
    for (const EntityDescription* description : entities)
        if (description->name == name)
            return description;
    return nullptr;
}

namespace
{

tl::unexpected<StoreError> failure(StoreError::Kind kind, const QString& message)
{
    return tl::unexpected(StoreError{kind, message});
}

/// The file's pages, tables and indexes, checked on a connection of its own that knows no virtual table.
/// SQLite 3.44 and later also walk every full-text index in the check: on a large store that costs the launch
/// its whole index again, and an index out of step with its rows costs searches, never clips, so it is no
/// reason to set the store aside.
std::string quickCheck(const std::string& path)
{
    // Another process may be making the same new file: a lock it holds is a wait, never a damaged store.
    constexpr int busyTimeoutMs = 15'000;
    SQLite::Database check(path, SQLite::OPEN_READONLY, busyTimeoutMs);
    sqlite3_drop_modules(check.getHandle(), nullptr);
    return check.execAndGet("PRAGMA quick_check").getString();
}

/// Checks the file, brings its schema to the model's version and reads (or makes) its identifier.
tl::expected<QUuid, StoreError> prepareFile(StoreConnection& connection, const StoreModel& model)
{
    SQLite::Database& db = connection.database();
    try {
        const std::string check = quickCheck(db.getFilename());
        if (check != "ok")
            return failure(StoreError::Kind::unreadable, u"Integrity check failed: "_s + QString::fromStdString(check));
    } catch (const SQLite::Exception& exception) {
        // Only a file that is no database, or a damaged one, is set aside; a busy or unopenable file is kept.
        return tl::unexpected(toStoreError(exception));
    }

    int version = 0;
    try {
        version = db.execAndGet("PRAGMA user_version").getInt();
    } catch (const SQLite::Exception& exception) {
        return tl::unexpected(toStoreError(exception));
    }
    const int known = static_cast<int>(model.migrations.size());
    if (version > known)
        return failure(StoreError::Kind::newerSchema, u"Schema version %1 is newer than %2"_s.arg(version).arg(known));
    try {
        // Before the migrations, whose triggers may consult them.
        for (const EntityDescription* entity : model.entities)
            if (StoreSql::isSearchable(*entity))
                db.exec(QString(u"CREATE TABLE IF NOT EXISTS "_s +
                                StoreSql::quoted(StoreSql::unindexedTableName(entity->name)) +
                                u" (\"first\" INTEGER NOT NULL, \"last\" INTEGER NOT NULL)"_s)
                            .toStdString());
    } catch (const SQLite::Exception& exception) {
        return tl::unexpected(toStoreError(exception));
    }
    for (int step = version; step < known; ++step) {
        try {
            SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
            // Another process opening the same new file may have migrated while this one waited for the lock;
            // running its step again would fail and have the fresh file kept aside.
            const int current = db.execAndGet("PRAGMA user_version").getInt();
            if (current > step) {
                if (current > known)
                    return failure(StoreError::Kind::newerSchema,
                                   u"Schema version %1 is newer than %2"_s.arg(current).arg(known));
                step = current - 1;
                continue;
            }
            db.exec(model.migrations[static_cast<size_t>(step)].toStdString());
            db.exec("PRAGMA user_version = " + std::to_string(step + 1));
            transaction.commit();
        } catch (const SQLite::Exception& exception) {
            return failure(StoreError::Kind::migration, u"Migration to version %1 failed: %2"_s.arg(step + 1).arg(
                                                            QString::fromUtf8(exception.what())));
        }
    }

    try {
        db.exec(R"(CREATE TABLE IF NOT EXISTS "StoreMetadata" ("key" TEXT PRIMARY KEY, "value" TEXT))");
        SQLite::Statement read(db, R"(SELECT "value" FROM "StoreMetadata" WHERE "key" = 'identifier')");
        const auto readIdentifier = [&read]() -> std::optional<QUuid> {
            read.reset();
            if (!read.executeStep())
                return std::nullopt;
            return QUuid(QString::fromStdString(read.getColumn(0).getString()));
        };
        const std::optional<QUuid> stored = readIdentifier();
        if (stored && !stored->isNull())
            return *stored;
        // A damaged identifier is replaced; a missing one is written only if no other process wrote one first,
        // so every process names the store alike.
        SQLite::Statement write(
            db, stored ? R"(INSERT OR REPLACE INTO "StoreMetadata" ("key", "value") VALUES ('identifier', ?))"
                       : R"(INSERT OR IGNORE INTO "StoreMetadata" ("key", "value") VALUES ('identifier', ?))");
        write.bind(1, QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString());
        write.exec();
        const std::optional<QUuid> written = readIdentifier();
        if (written && !written->isNull())
            return *written;
        return failure(StoreError::Kind::sql, u"The store's identifier could not be written"_s);
    } catch (const SQLite::Exception& exception) {
        return tl::unexpected(toStoreError(exception));
    }
}

/// The schema version of an existing file, read without writing a byte of it: opening read-write would already
/// switch a file to the write-ahead log, and a file of a newer program must stay as that program left it.
std::optional<int> storedVersion(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    try {
        SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY);
        return db.execAndGet("PRAGMA user_version").getInt();
    } catch (const SQLite::Exception&) {
        return std::nullopt; // the read-write open that follows says what is wrong
    }
}

bool hasUnindexedRows(StoreConnection& connection, const StoreModel& model)
{
    return anySearchableRow(connection, model, [](const EntityDescription& entity) -> QString {
        return u"SELECT 1 FROM "_s + StoreSql::quoted(StoreSql::unindexedTableName(entity.name));
    });
}

/// Moves the file and its journal files to one new name beside them; SQLite finds the journals by that name.
tl::expected<QString, StoreError> keepAside(const QString& path)
{
    const QString stamp = QDateTime::currentDateTimeUtc().toString(u"yyyyMMdd-HHmmss"_s);
    QString aside = path + u".unreadable-"_s + stamp;
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo::exists(aside + u"-wal"_s); ++n)
        aside = path + u".unreadable-"_s + stamp + u'-' + QString::number(n);
    if (QFileInfo::exists(path) && !QFile::rename(path, aside))
        return failure(StoreError::Kind::unreadable, u"Cannot move "_s + path + u" aside"_s);
    for (const QString& suffix : {u"-wal"_s, u"-shm"_s})
        if (QFileInfo::exists(path + suffix))
            QFile::rename(path + suffix, aside + suffix);
    return aside;
}

} // namespace

Store::Store(QString path, StoreModel model, QUuid identifier)
    : m_path(std::move(path)), m_model(std::move(model)), m_identifier(identifier),
      m_checkpointQueue(std::make_unique<DispatchQueue>(u"Store.Checkpoint"_s))
{}

Store::~Store()
{
    // A chunk of search entries under way ends; the rest waits for the next time the file is opened. The queue
    // stays in place until it has: the chunk's last act may be to queue the next, which then finds the store
    // closing and does nothing.
    m_closing = true;
    m_checkpointQueue->sync([] {});
    m_checkpointQueue.reset();
}

tl::expected<std::shared_ptr<Store>, StoreError> Store::open(const QString& path, StoreModel model)
{
    StoreConnection::configureSqlite(); // before the version read below is SQLite's first use
    const int known = static_cast<int>(model.migrations.size());
    const std::optional<int> version = storedVersion(path);
    if (version && *version > known)
        return failure(
            StoreError::Kind::newerSchema,
            u"it was written by a newer version of this program (schema %1; this one knows up to %2)"_s.arg(*version)
                .arg(known));
    auto connection = StoreConnection::open(path);
    if (!connection)
        return tl::unexpected(connection.error());
    auto identifier = prepareFile(**connection, model);
    if (!identifier)
        return tl::unexpected(identifier.error());
    model.searchIndexesPairs = model.searchIndexesPairs && hasPairTables(**connection, model);
    const bool unindexed = hasUnindexedRows(**connection, model);
    const bool pairless = hasPairlessRows(**connection, model);
    std::shared_ptr<Store> store(new Store(path, std::move(model), *identifier));
    if (unindexed) // the program ended before it wrote them all
        store->fillSearchIndexSoon();
    if (pairless)
        store->indexPairsSoon();
    // A merge the program left unfinished is carried on, and one a schema step may call for is made.
    store->mergeSearchIndexSoon(version.value_or(0) < known);
    return store;
}

tl::expected<Store::Opened, StoreError> Store::openKeepingAside(const QString& path, StoreModel model)
{
    auto store = open(path, model);
    if (store)
        return Opened{*store, std::nullopt, std::nullopt};
    const StoreError reason = store.error();
    // A plain SQL failure (no space, no permission) says nothing about the file's contents, and a newer program's
    // file is readable to that program: both stay in place, as does anything that is not a file.
    if (reason.kind == StoreError::Kind::sql || reason.kind == StoreError::Kind::invalidRequest ||
        reason.kind == StoreError::Kind::newerSchema || !QFileInfo(path).isFile())
        return tl::unexpected(reason);
    auto aside = keepAside(path);
    if (!aside)
        return tl::unexpected(aside.error());
    auto fresh = open(path, std::move(model));
    if (!fresh)
        return tl::unexpected(fresh.error());
    return Opened{*fresh, *aside, reason};
}

tl::expected<std::shared_ptr<Context>, StoreError> Store::newContext(const QString& label)
{
    // The context keeps the store alive for as long as its connection may call back.
    auto connection = StoreConnection::open(m_path, [this] { return checkpointSoon(); });
    if (!connection)
        return tl::unexpected(connection.error());
    std::shared_ptr<Context> context(new Context(shared_from_this(), label, std::move(*connection)));
    std::lock_guard lock(m_mutex);
    std::erase_if(m_contexts, [](const std::weak_ptr<Context>& weak) { return weak.expired(); });
    m_contexts.push_back(context);
    return context;
}

void Store::contextDidSave(const Context* saver)
{
    {
        std::lock_guard lock(m_mutex);
        for (const std::weak_ptr<Context>& weak : m_contexts) {
            const std::shared_ptr<Context> context = weak.lock();
            if (!context || context.get() == saver)
                continue;
            context->queue().async([weak] {
                if (const auto alive = weak.lock())
                    alive->mergeRemoteChanges();
            });
        }
    }
    NotificationCenter::defaultCenter().post(
        remoteChangeNotification,
        {{u"path"_s, m_path}, {u"storeIdentifier"_s, m_identifier.toString(QUuid::WithoutBraces).toUpper()}});
}

bool Store::checkpointSoon()
{
    if (m_closing)
        return true; // the queue is going; the writer copies the log itself
    if (m_checkpointPending.exchange(true))
        return true;
    m_checkpointQueue->async([this] {
        m_checkpointPending = false;
        if (!m_checkpointConnection) {
            auto connection = StoreConnection::open(m_path);
            if (!connection)
                return; // the writers' own checkpoints keep the log bounded
            m_checkpointConnection = std::move(*connection);
        }
        m_checkpointConnection->checkpoint();
    });
    return false;
}

void Store::fillSearchIndexSoon()
{
    m_searchFillRequested = true;
    if (!m_searchFillScheduled.exchange(true))
        m_checkpointQueue->async([this] { fillSearchIndexStep(); });
}

void Store::fillSearchIndexStep()
{
    if (m_closing)
        return;
    if (m_searchFillHolds > 0) {
        m_searchFillScheduled = false;
        if (m_searchFillHolds == 0 && m_searchFillRequested) // let go of meanwhile
            fillSearchIndexSoon();
        return;
    }
    m_searchFillRequested = false;
    const SearchFill fill = fillSearchIndexChunk();
    if (fill == SearchFill::busy || fill == SearchFill::failed) {
        m_searchConnection.reset();
        m_checkpointQueue->asyncAfter(fill == SearchFill::busy ? searchFillBusyRetry : searchFillFailureRetry,
                                      [this] { fillSearchIndexStep(); });
        return;
    }
    if (fill == SearchFill::more) {
        // A task of its own for each chunk, so checkpoints asked for meanwhile come in between.
        m_checkpointQueue->async([this] { fillSearchIndexStep(); });
        return;
    }
    m_searchConnection.reset(); // its page cache is no use until the next bulk write
    m_searchFillScheduled = false;
    mergeSearchIndexSoon(true);
    if (m_searchFillRequested)
        fillSearchIndexSoon();
}

tl::expected<StoreConnection*, StoreError> Store::searchConnection()
{
    if (!m_searchConnection) {
        auto connection = StoreConnection::open(m_path, [this] { return checkpointSoon(); });
        if (!connection)
            return tl::unexpected(connection.error());
        m_searchConnection = std::move(*connection);
        // A writer holding the store waits for no one here: the chunk is tried again a little later.
        m_searchConnection->database().setBusyTimeout(0);
    }
    return m_searchConnection.get();
}

Store::SearchFill Store::fillSearchIndexChunk()
{
    const auto failed =
        [this](const QString& message) {
            qCWarning(Log::store).noquote()
                << u"The search entries of %1 could not be written, trying again later: %2"_s.arg(m_path, message);
            return SearchFill::failed;
        };
    const auto opened = searchConnection();
    if (!opened)
        return failed(opened.error().message);
    StoreConnection& connection = **opened;
    bool more = false;
    try {
        SQLite::Transaction transaction(connection.database(), SQLite::TransactionBehavior::IMMEDIATE);
        for (const EntityDescription* entity : m_model.entities) {
            if (!StoreSql::isSearchable(*entity))
                continue;
            const QString ranges = StoreSql::quoted(StoreSql::unindexedTableName(entity->name));
            qint64 range = 0;
            qint64 first = 0;
            qint64 last = 0;
            {
                StoreConnection::Prepared next(connection.prepare(
                    u"SELECT rowid, \"first\", \"last\" FROM "_s + ranges + u" ORDER BY \"first\" LIMIT 2"_s, {}));
                if (!next->executeStep())
                    continue;
                range = next->getColumn(0).getInt64();
                first = next->getColumn(1).getInt64();
                last = next->getColumn(2).getInt64();
                more = more || next->executeStep();
            }
            const qint64 end = last - first < searchFillRows ? last : first + searchFillRows - 1;
            const auto integer = [](qint64 value) {
                return StoreSql::SqlValue{StoreSql::SqlValue::Type::integer, value, 0, {}};
            };
            StoreConnection::Prepared(
                connection.prepare(StoreSql::writeEntriesSql(*entity, StoreSql::searchTableName(entity->name),
                                                             u"rowid BETWEEN ? AND ?"_s),
                                   {integer(first), integer(end)}))
                ->exec();
            if (end < last) {
                StoreConnection::Prepared(
                    connection.prepare(u"UPDATE "_s + ranges + u" SET \"first\" = ? WHERE rowid = ?"_s,
                                       {integer(end + 1), integer(range)}))
                    ->exec();
                more = true;
            } else {
                StoreConnection::Prepared(
                    connection.prepare(u"DELETE FROM "_s + ranges + u" WHERE rowid = ?"_s, {integer(range)}))
                    ->exec();
            }
        }
        transaction.commit();
    } catch (const SQLite::Exception& exception) {
        if ((exception.getErrorCode() & 0xff) == SQLITE_BUSY)
            return SearchFill::busy;
        return failed(QString::fromUtf8(exception.what()));
    }
    return more ? SearchFill::more : SearchFill::done;
}

void Store::indexPairsSoon()
{
    m_lastPairRequestNs = steadyNs();
    ++m_pairRequests;
    if (m_closing || m_pairsScheduled.exchange(true))
        return;
    m_checkpointQueue->asyncAfter(pairsStill, [this] { indexPairsStep(); });
}

void Store::indexPairsStep()
{
    if (m_closing)
        return;
    if (m_searchFillHolds > 0) {
        m_pairsScheduled = false; // the hold's end asks again
        return;
    }
    const auto stillFor = std::chrono::nanoseconds(steadyNs() - m_lastPairRequestNs);
    if (stillFor < pairsStill) {
        m_checkpointQueue->asyncAfter(std::chrono::ceil<std::chrono::milliseconds>(pairsStill - stillFor),
                                      [this] { indexPairsStep(); });
        return;
    }
    const quint64 requests = m_pairRequests;
    SearchFill fill = indexPairsChunk();
    if (fill == SearchFill::done)
        fill = mergeSearchIndexChunk();
    if (fill == SearchFill::more) {
        // A task of its own for each chunk, so checkpoints and search entries asked for meanwhile come in between.
        m_checkpointQueue->async([this] { indexPairsStep(); });
        return;
    }
    if (fill == SearchFill::busy || fill == SearchFill::failed) {
        m_searchConnection.reset();
        m_checkpointQueue->asyncAfter(fill == SearchFill::busy ? searchFillBusyRetry : searchFillFailureRetry,
                                      [this] { indexPairsStep(); });
        return;
    }
    if (!m_searchFillScheduled)
        m_searchConnection.reset(); // its page cache is no use until the next bulk write
    // The texts it folded and the pages it wrote through leave its thread's heap with room the system only gets
    // back from a trim, which the program may have made before this ran.
    if (std::exchange(m_pairsWritten, false))
        Heap::giveMemoryBack();
    m_pairsScheduled = false;
    if (m_pairRequests != requests) // asked for while this chunk ran, when it was still scheduled
        indexPairsSoon();
}

Store::SearchFill Store::indexPairsChunk()
{
    const auto failed = [this](const QString& message) {
        // Tried again every few seconds, said once: a search of two characters stays right meanwhile.
        if (!std::exchange(m_pairsFailed, true))
            qCWarning(Log::store).noquote()
                << u"The pair entries of %1 could not be written, trying again later: %2"_s.arg(m_path, message);
        return SearchFill::failed;
    };
    if (!m_model.searchIndexesPairs)
        return SearchFill::done;
    const auto opened = searchConnection();
    if (!opened)
        return failed(opened.error().message);
    StoreConnection& connection = **opened;
    const auto integer = [](qint64 value) {
        return StoreSql::SqlValue{StoreSql::SqlValue::Type::integer, value, 0, {}};
    };
    bool more = false;
    try {
        SQLite::Transaction transaction(connection.database(), SQLite::TransactionBehavior::IMMEDIATE);
        for (const EntityDescription* entity : m_model.entities) {
            if (!StoreSql::isSearchable(*entity))
                continue;
            const QString entityTable = StoreSql::quoted(entity->name);
            const QString mark = StoreSql::quoted(StoreSql::pairsIndexedTableName(entity->name));
            qint64 through = 0;
            qint64 end = 0;
            {
                StoreConnection::Prepared read(
                    connection.prepare(u"SELECT coalesce(max(\"through\"), 0) FROM "_s + mark, {}));
                through = read->executeStep() ? read->getColumn(0).getInt64() : 0;
            }
            {
                StoreConnection::Prepared last(
                    connection.prepare(u"SELECT max(rowid), count(*) FROM (SELECT rowid FROM "_s + entityTable +
                                           u" WHERE rowid > ? ORDER BY rowid LIMIT ?)"_s,
                                       {integer(through), integer(pairRows + 1)}));
                if (!last->executeStep() || last->getColumn(0).isNull())
                    continue;
                end = last->getColumn(0).getInt64();
                if (last->getColumn(1).getInt64() > pairRows) {
                    more = true;
                    StoreConnection::Prepared before(connection.prepare(
                        u"SELECT rowid FROM "_s + entityTable + u" WHERE rowid > ? ORDER BY rowid LIMIT 1 OFFSET ?"_s,
                        {integer(through), integer(pairRows - 1)}));
                    if (before->executeStep())
                        end = before->getColumn(0).getInt64();
                }
            }
            StoreConnection::Prepared(
                connection.prepare(StoreSql::writeEntriesSql(*entity, StoreSql::pairTableName(entity->name),
                                                             u"rowid > ? AND rowid <= ?"_s),
                                   {integer(through), integer(end)}))
                ->exec();
            const int moved = StoreConnection::Prepared(
                                  connection.prepare(u"UPDATE "_s + mark + u" SET \"through\" = ?"_s, {integer(end)}))
                                  ->exec();
            if (moved == 0)
                StoreConnection::Prepared(
                    connection.prepare(u"INSERT INTO "_s + mark + u" (\"through\") VALUES (?)"_s, {integer(end)}))
                    ->exec();
            m_pairsWritten = true;
        }
        transaction.commit();
    } catch (const SQLite::Exception& exception) {
        if ((exception.getErrorCode() & 0xff) == SQLITE_BUSY)
            return SearchFill::busy;
        return failed(QString::fromUtf8(exception.what()));
    }
    return more ? SearchFill::more : SearchFill::done;
}

void Store::mergeSearchIndexSoon(bool whole)
{
    if (whole)
        m_mergeWhole = true;
    m_mergeRequested = true;
    indexPairsSoon();
}

Store::SearchFill Store::mergeSearchIndexChunk()
{
    if (!m_mergeRequested.exchange(false))
        return SearchFill::done;
    const bool whole = m_mergeWhole.exchange(false);
    const auto again = [this, whole] {
        if (whole)
            m_mergeWhole = true;
        m_mergeRequested = true;
    };
    const auto failed = [this, &again](const QString& message) {
        again();
        // Tried again every few seconds, said once: searches stay right meanwhile, only slower.
        if (!std::exchange(m_mergeFailed, true))
            qCWarning(Log::store).noquote()
                << u"The search index of %1 could not be merged, trying again later: %2"_s.arg(m_path, message);
        return SearchFill::failed;
    };
    const auto opened = searchConnection();
    if (!opened)
        return failed(opened.error().message);
    StoreConnection& connection = **opened;
    sqlite3* handle = connection.database().getHandle();
    // Whole: every segment of the index is merged into one, so the small segments of later writes never sit on
    // a level beside the large ones of a bulk write, whose merge would fall to a capture that fills that level.
    // The first step starts that merge; the following ones carry on whatever merge is under way.
    const StoreSql::SqlValue pages{StoreSql::SqlValue::Type::integer, whole ? -mergePages : mergePages, 0, {}};
    bool merged = false;
    try {
        SQLite::Transaction transaction(connection.database(), SQLite::TransactionBehavior::IMMEDIATE);
        for (const EntityDescription* entity : m_model.entities) {
            if (!StoreSql::isSearchable(*entity))
                continue;
            const QString table = StoreSql::quoted(StoreSql::searchTableName(entity->name));
            const sqlite3_int64 before = sqlite3_total_changes64(handle);
            StoreConnection::Prepared(
                connection.prepare(u"INSERT INTO "_s + table + u" ("_s + table + u", rank) VALUES ('merge', ?)"_s,
                                   {pages}))
                ->exec();
            // The command counts one change when it found nothing to merge, and more when it merged.
            merged = merged || sqlite3_total_changes64(handle) - before >= 2;
        }
        transaction.commit();
    } catch (const SQLite::Exception& exception) {
        if ((exception.getErrorCode() & 0xff) == SQLITE_BUSY) {
            again();
            return SearchFill::busy;
        }
        return failed(QString::fromUtf8(exception.what()));
    }
    if (!merged)
        return SearchFill::done;
    m_mergeRequested = true;
    return SearchFill::more;
}

void Store::waitForSearchIndex()
{
    while ((m_searchFillScheduled || m_pairsScheduled) && m_searchFillHolds == 0) {
        m_checkpointQueue->sync([] {});
        if (m_searchFillScheduled || m_pairsScheduled)
            std::this_thread::sleep_for(std::chrono::milliseconds(5)); // a retry may be waiting for its time
    }
}

std::shared_ptr<void> Store::holdSearchIndex()
{
    ++m_searchFillHolds;
    return {nullptr, [weak = weak_from_this()](void*) {
                if (const auto store = weak.lock()) {
                    --store->m_searchFillHolds;
                    store->fillSearchIndexSoon();
                    store->indexPairsSoon();
                }
            }};
}

void Store::forget(const Context*)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_contexts, [](const std::weak_ptr<Context>& weak) { return weak.expired(); });
}

} // namespace Platform
