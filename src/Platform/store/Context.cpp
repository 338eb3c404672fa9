// SPDX-License-Identifier: GPL-3.0-or-later
#include "Context.h"

#include "Platform/base/DispatchQueue.h"
#include "Platform/base/Log.h"
#include "Platform/store/FetchedResultsController.h"
#include "Platform/store/Store.h"
#include "Platform/store/StoreConnection.h"
#include "Platform/store/StoreSql.h"

#include <QStringList>

#include <SQLiteCpp/SQLiteCpp.h>
#include <algorithm>
#include <mutex>
#include <optional>
#include <span>
#include <sqlite3.h>
#include <thread>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace Platform
{

namespace
{

// How many of the first rows of its order a page of a search looks in before it lists every match: a page of
// 100 of a text in one row of twenty, for a few milliseconds when the text is rarer.
constexpr int searchedFirst = 2000;
// The most candidates of a search that are all tested and sorted rather than met down the request's order.
constexpr int mostCandidates = 2000;
// Rows a transaction changes (with those its triggers change) from which it counts as a bulk write, after which
// the store merges each search index whole.
constexpr sqlite3_int64 bulkWriteChanges = 200;

// Yields an error that converts to tl::expected of whichever value type the calling method
// returns, so methods with quite different results can share it.
tl::unexpected<StoreError> failure(StoreError::Kind kind, const QString& message)
{
    return tl::unexpected(StoreError{kind, message});
}

} // namespace

// The queue is named from m_label, not from the parameter `label`, which has been moved from by
// then. This needs m_label to be declared ahead of m_queue in the class, as members are
// initialized in the order of their declaration.
Context::Context(std::shared_ptr<Store> store, QString label, std::unique_ptr<StoreConnection> connection)
    : m_store(std::move(store)), m_label(std::move(label)), m_connection(std::move(connection)),
      m_queue(std::make_unique<DispatchQueue>(m_label))
{}

// The connection closes while m_store is still held, and the store is told to forget this context
// only after that. A block given to perform() holds a strong reference, so the last one can be
// released on the context's own queue; that case is handled at the end.
Context::~Context()
{
    m_controllers.clear();
    m_connection.reset(); // closing the connection drops what was not saved
    m_store->forget(this);
    if (m_queue && m_queue->isCurrent()) {
        // The last reference went away inside a task of our own queue, which cannot join itself.
        std::thread([queue = std::move(m_queue)]() mutable { queue.reset(); }).detach();
    }
}

// The block holds a strong reference to the context, which therefore lives at least until the
// block has run. shared_from_this() demands that a std::shared_ptr already owns the context.
void Context::perform(std::function<void()> block)
{
    m_queue->async([self = shared_from_this(), block = std::move(block)] { block(); });
}

// Takes no reference of its own, unlike perform(): the caller is held here until the block has
// run, so `block` can be passed on by reference too.
void Context::performAndWait(const std::function<void()>& block)
{
    m_queue->sync(block);
}

// Every method that takes an ObjectId starts here. An id of another store is refused even if its
// entity and row would fit, because row numbers mean nothing outside the store that gave them.
tl::expected<const EntityDescription*, StoreError> Context::entityOf(const ObjectId& objectId) const
{
    if (!objectId.isValid() || objectId.store != m_store->identifier())
        return failure(StoreError::Kind::notFound, u"The object is not in this store"_s);
    const EntityDescription* entity = m_store->model().entity(objectId.entity);
    if (!entity)
        return failure(StoreError::Kind::notFound, u"No entity "_s + objectId.entity);
    return entity;
}

// Opens the transaction lazily: each writing method calls this first, and further calls do nothing
// until save() or rollback() has ended the transaction. Reads do not call it.
tl::expected<void, StoreError> Context::begin()
{
    if (m_inTransaction)
        return {};
    try {
        // IMMEDIATE takes SQLite's write lock now rather than at the first write. If another
        // connection is writing, the failure shows here, before anything has been changed, and not
        // halfway through a series of writes.
        m_connection->execute("BEGIN IMMEDIATE");
    } catch (const SQLite::Exception& exception) {
        return tl::unexpected(toStoreError(exception));
    }
    m_inTransaction = true;
    // save() subtracts this from the later total to learn how much the transaction changed. The
    // total runs over the whole life of the connection and counts rows changed by triggers as
    // well.
    m_changesAtBegin = sqlite3_total_changes64(m_connection->database().getHandle());
    // Between transactions another connection may move the marks, so they are read afresh in each
    // one. Within it the write lock keeps other connections from moving them.
    m_pairsThrough.clear();
    return {};
}

// The rowid up to which pair entries are already written for the entity, read once per transaction
// and then kept in m_pairsThrough. Callers must have called begin() first, or a mark from an
// earlier transaction could be returned.
qint64 Context::pairsThrough(const QString& entity)
{
    const auto found = m_pairsThrough.constFind(entity);
    if (found != m_pairsThrough.constEnd())
        return *found;
    SQLite::Statement read(m_connection->database(), QString(u"SELECT coalesce(max(\"through\"), 0) FROM "_s +
                                                             StoreSql::quoted(StoreSql::pairsIndexedTableName(entity)))
                                                         .toStdString());
    // With an empty table max() is NULL and coalesce makes it 0, so that rows with positive rowids
    // all count as lying above the mark.
    const qint64 through = read.executeStep() ? read.getColumn(0).getInt64() : 0;
    m_pairsThrough.insert(entity, through);
    return through;
}

// Writes the pair entries of those rows in first..last that lie at or below the mark. With a mark
// of 100, a run 90..120 gets entries for 90..100 here; 101..120 are left to the pass that save()
// requests with indexPairsSoon(). A run that starts above the mark needs nothing. SQLite errors
// are thrown to the caller, which has to handle them.
void Context::writeEarlyPairEntries(const EntityDescription& entity, qint64 first, qint64 last)
{
    const qint64 through = pairsThrough(entity.name);
    if (first > through)
        return;
    const auto integer = [](qint64 value) {
        return StoreSql::SqlValue{StoreSql::SqlValue::Type::integer, value, 0, {}};
    };
    StoreConnection::Prepared(
        m_connection->prepare(
            StoreSql::writeEntriesSql(entity, StoreSql::pairTableName(entity.name), u"rowid BETWEEN ? AND ?"_s),
            {integer(first), integer(std::min(last, through))}))
        ->exec();
}

// Gathers many changes into one refresh: the first schedules a pass on the queue, and those that
// follow find the flag set and add nothing. A block that inserts a thousand rows on the queue thus
// refreshes the controllers once.
void Context::changed()
{
    if (m_processScheduled)
        return;
    m_processScheduled = true;
    // A weak reference, so that a waiting pass does not prolong the life of a context nobody uses
    // any more; the pass then does nothing.
    m_queue->async([weak = weak_from_this()] {
        if (const auto self = weak.lock())
            self->processPendingChanges();
    });
}

// Refreshes each controller that is still alive and drops the entries of those that are gone.
void Context::processPendingChanges()
{
    // Cleared before the refreshes, so that a change made during one of them schedules a new pass
    // instead of being lost.
    m_processScheduled = false;
    // The refreshes run over this list of strong references rather than over m_controllers: a
    // controller cannot vanish during the pass, and one registered by a refresh cannot disturb the
    // loop.
    std::vector<std::shared_ptr<FetchedResultsController>> controllers;
    std::erase_if(m_controllers, [&](const std::weak_ptr<FetchedResultsController>& weak) {
        auto controller = weak.lock();
        if (!controller)
            return true;
        controllers.push_back(std::move(controller));
        return false;
    });
    for (const auto& controller : controllers)
        controller->refresh();
}

// Runs the pass at once instead of scheduling it. Changes saved elsewhere need no merging into
// objects here, since the controllers are simply refreshed.
void Context::mergeRemoteChanges()
{
    processPendingChanges();
}

// Held weakly: the context does not keep a controller alive, and processPendingChanges() removes
// the entry once the controller is gone. Nothing here checks whether it was registered before.
void Context::registerController(const std::shared_ptr<FetchedResultsController>& controller)
{
    m_controllers.push_back(controller);
}

// Builds the SQL texts for inserting these columns and keeps one plan per entity, so that repeated
// inserts with the same names skip the building and reuse the prepared statements. An unknown
// attribute gives null. The pointer is good only until the next call, which may replace the plan
// or move the vector's elements.
const Context::InsertPlan* Context::insertPlan(const EntityDescription& entity, const std::vector<QString>& names)
{
    auto found = std::find_if(m_insertPlans.begin(), m_insertPlans.end(),
                              [&](const auto& entry) { return entry.first == entity.name; });
    if (found != m_insertPlans.end()) {
        const InsertPlan& plan = found->second;
        // The order counts too, because values are bound by position: the same names in another
        // order need another statement.
        if (plan.names == names)
            return &plan;
    }
    InsertPlan plan;
    QStringList columns;
    QStringList placeholders;
    for (const QString& name : names) {
        const AttributeDescription* attribute = entity.attribute(name);
        if (!attribute)
            return nullptr;
        plan.names.push_back(name);
        plan.attributes.push_back(attribute);
        columns.append(StoreSql::quoted(name));
        placeholders.append(u"?"_s);
    }
    plan.sql = u"INSERT INTO "_s + StoreSql::quoted(entity.name);
    // SQL does not accept an empty column list, so a row without any given value is written with
    // the entity's defaults.
    if (columns.isEmpty())
        plan.sql += u" DEFAULT VALUES"_s;
    else
        plan.sql += u" ("_s + columns.join(u", "_s) + u") VALUES ("_s + placeholders.join(u", "_s) + u')';
    // The search entry is a statement of its own rather than a trigger: a trigger makes every insert a
    // statement with a savepoint, and the full-text table writes out its pending index at each one.
    QStringList searchColumns{u"rowid"_s};
    QStringList searchPlaceholders{u"?"_s};
    for (const AttributeDescription& attribute : entity.attributes) {
        if (!attribute.searchable)
            continue;
        searchColumns.append(StoreSql::quoted(attribute.name));
        // The text is folded as it goes into the index, so an entry holds the folded form while
        // the row itself keeps the text as given.
        searchPlaceholders.append(u"casefold(?)"_s);
        const auto given = std::find(plan.names.begin(), plan.names.end(), attribute.name);
        // Notes where the value of this searchable attribute stands among the bindings, or -1 if
        // the insert does not give it. With names {b, c} and searchable attributes a and c the
        // positions are {-1, 1}. insert() turns -1 into an empty SqlValue, so that the number of
        // values still matches the placeholders.
        plan.searchPositions.push_back(given == plan.names.end() ? -1 : static_cast<int>(given - plan.names.begin()));
    }
    // A row that takes the rowid of a deleted one inside a run still to be indexed gets its entry with that run.
    // That is asked first, in a query of its own: an INSERT ... SELECT may write several rows, so SQLite gives
    // it a savepoint, and the full-text table writes out its pending index at each one.
    if (!plan.searchPositions.empty()) {
        plan.searchSql = u"INSERT INTO "_s + StoreSql::quoted(StoreSql::searchTableName(entity.name)) + u" ("_s +
                         searchColumns.join(u", "_s) + u") VALUES ("_s + searchPlaceholders.join(u", "_s) + u')';
        // Yields a row exactly when the new rowid lies in a noted run that has yet to be indexed.
        plan.unindexedSql = u"SELECT 1 FROM "_s + StoreSql::quoted(StoreSql::unindexedTableName(entity.name)) +
                            u" WHERE ? BETWEEN \"first\" AND \"last\" LIMIT 1"_s;
        // Takes the same columns and placeholders in the same order as the search entry, which
        // lets insert() bind one list of values to either statement.
        if (m_store->model().searchIndexesPairs)
            plan.pairSql = u"INSERT INTO "_s + StoreSql::quoted(StoreSql::pairTableName(entity.name)) + u" ("_s +
                           searchColumns.join(u", "_s) + u") VALUES ("_s + searchPlaceholders.join(u", "_s) + u')';
    }
    // An entity's plan for other names is overwritten in place, so callers that alternate between
    // two sets of names rebuild the plan on each insert.
    if (found != m_insertPlans.end()) {
        found->second = std::move(plan);
        return &found->second;
    }
    m_insertPlans.emplace_back(entity.name, std::move(plan));
    return &m_insertPlans.back().second;
}

// Checks and converts the values with nothing but the model, so this needs no context or
// connection and can be done ahead of Context::insert(). The first unknown attribute or
// unconvertible value ends it with an error. Names and bindings are filled in step, the n-th
// binding belonging to the n-th name.
tl::expected<PreparedValues, StoreError> PreparedValues::make(const StoreModel& model, const QString& entityName,
                                                              const Values& values)
{
    PreparedValues prepared;
    prepared.entity = model.entity(entityName);
    if (!prepared.entity)
        return failure(StoreError::Kind::invalidRequest, u"No entity "_s + entityName);
    prepared.names.reserve(values.size());
    prepared.bindings.reserve(values.size());
    const std::vector<AttributeDescription>& attributes = prepared.entity->attributes;
    size_t next = 0;
    // For attributes a, b, c and values a, c: a matches at index 0 and `next` becomes 1; c is not
    // b, so it is looked up by name, found at index 2, and `next` becomes 3, past the end, which
    // the size check catches.
    for (const auto& [name, value] : values) {
        // Values mostly come in the entity's order: the attribute after the last one is tried first.
        const AttributeDescription* attribute = next < attributes.size() && attributes[next].name == name
                                                    ? &attributes[next]
                                                    : prepared.entity->attribute(name);
        if (!attribute)
            return failure(StoreError::Kind::invalidRequest, u"No attribute "_s + name + u" in "_s + entityName);
        auto sql = StoreSql::toSql(value, attribute->type);
        if (!sql)
            return tl::unexpected(sql.error());
        // The subtraction gives an index only because the attribute found is an element of this
        // same vector.
        next = static_cast<size_t>(attribute - attributes.data()) + 1;
        prepared.names.push_back(name);
        prepared.bindings.push_back(std::move(*sql));
    }
    return prepared;
}

// Prepares the statement for Context::insertUnindexed() once for many rows. The order of `names`
// is the order in which each row must supply its values.
tl::expected<InsertColumns, StoreError> InsertColumns::make(const StoreModel& model, const QString& entityName,
                                                            const std::vector<QString>& names)
{
    InsertColumns columns;
    columns.entity = model.entity(entityName);
    if (!columns.entity)
        return failure(StoreError::Kind::invalidRequest, u"No entity "_s + entityName);
    QStringList quotedNames;
    QStringList placeholders;
    for (const QString& name : names) {
        const AttributeDescription* attribute = columns.entity->attribute(name);
        if (!attribute)
            return failure(StoreError::Kind::invalidRequest, u"No attribute "_s + name + u" in "_s + entityName);
        columns.attributes.push_back(attribute);
        quotedNames.append(StoreSql::quoted(name));
        placeholders.append(u"?"_s);
    }
    // Refusing an empty list also guarantees insertUnindexed() a width of at least one, by which
    // it divides.
    if (names.empty())
        return failure(StoreError::Kind::invalidRequest, u"No attribute in "_s + entityName);
    columns.sql = u"INSERT INTO "_s + StoreSql::quoted(entityName) + u" ("_s + quotedNames.join(u", "_s) +
                  u") VALUES ("_s + placeholders.join(u", "_s) + u')';
    return columns;
}

// Writes many rows without their search entries and notes their rowids as runs, from which the
// store fills the index after save(). `values` holds the rows one after another, each as wide as
// the columns. If a row fails, the rows before it stay in the transaction and the error is
// returned at the end. If noting the runs or writing pair entries fails, the whole transaction is
// rolled back, including what the context wrote before this call.
tl::expected<void, StoreError> Context::insertUnindexed(const InsertColumns& columns,
                                                        const std::vector<StoreSql::SqlValue>& values)
{
    if (!columns.entity)
        return failure(StoreError::Kind::invalidRequest, u"No columns"_s);
    const size_t width = columns.attributes.size();
    // Seven values for three columns leave a remainder of 1 and are refused before anything is
    // written.
    if (values.size() % width != 0)
        return failure(StoreError::Kind::invalidRequest, u"A row has not one value per column"_s);
    if (values.empty())
        return {};
    if (auto started = begin(); !started)
        return tl::unexpected(started.error());
    // Kept until the end instead of returned at once: the rows already written must still be noted
    // as runs, or a search would miss them after the next save.
    std::optional<StoreError> error;
    // Rows written at a stretch have consecutive rowids, so they are noted as runs rather than one by one.
    std::vector<std::pair<qint64, qint64>> runs;
    SQLite::Database& database = m_connection->database();
    sqlite3_stmt* statement = nullptr;
    try {
        statement = m_connection->writeStatement(columns.sql);
    } catch (const SQLite::Exception& exception) {
        return tl::unexpected(toStoreError(exception));
    }
    for (size_t first = 0; first < values.size(); first += width) {
        try {
            m_connection->write(statement, std::span(values).subspan(first, width),
                                StoreConnection::TextBinding::counted);
        } catch (const SQLite::Exception& exception) {
            error = toStoreError(exception);
            break;
        }
        const qint64 written = database.getLastInsertRowid();
        // Rowids 5, 6, 7 and 20 become the runs 5..7 and 20..20.
        if (!runs.empty() && runs.back().second + 1 == written)
            runs.back().second = written;
        else
            runs.emplace_back(written, written);
    }
    if (!runs.empty())
        changed();
    if (StoreSql::isSearchable(*columns.entity) && m_store->model().searchIndexesPairs && !runs.empty()) {
        try {
            // Only the part of a run at or below the mark is written here. This can happen when
            // rows at the end of the table were deleted and their rowids are given out again.
            for (const auto& [first, last] : runs)
                writeEarlyPairEntries(*columns.entity, first, last);
        } catch (const SQLite::Exception& exception) {
            rollback(); // rows below the store's mark without pair entries would never be found by a pair
            return tl::unexpected(toStoreError(exception));
        }
        m_leavesPairEntries = true;
    }
    if (StoreSql::isSearchable(*columns.entity) && !runs.empty()) {
        const QString table = StoreSql::quoted(StoreSql::unindexedTableName(columns.entity->name));
        const auto integer = [](qint64 value) {
            return StoreSql::SqlValue{StoreSql::SqlValue::Type::integer, value, 0, {}};
        };
        try {
            // If 1..500 is noted and this call wrote 501..600, the UPDATE looks for a run ending
            // in 500 and moves its end to 600. Where no run ends just before, no row is changed
            // and the INSERT below notes a new one.
            for (const auto& [first, last] : runs) {
                // A run that continues the last one noted grows it, so an import in many calls is one run.
                const int grown =
                    StoreConnection::Prepared(
                        m_connection->prepare(u"UPDATE "_s + table + u" SET \"last\" = ? WHERE \"last\" = ?"_s,
                                              {integer(last), integer(first - 1)}))
                        ->exec();
                if (grown == 0)
                    StoreConnection::Prepared(
                        m_connection->prepare(u"INSERT INTO "_s + table + u" (\"first\", \"last\") VALUES (?, ?)"_s,
                                              {integer(first), integer(last)}))
                        ->exec();
            }
        } catch (const SQLite::Exception& exception) {
            // Rows no run names would never be found: the transaction cannot be saved as it is.
            rollback();
            return tl::unexpected(toStoreError(exception));
        }
        // Makes save() ask the store to fill the search index, once the rows and their runs are
        // committed.
        m_leavesSearchEntries = true;
    }
    if (error)
        return tl::unexpected(*error);
    return {};
}

// Drops the entity's indexes ahead of a bulk insert, provided the table holds at most `rows` rows;
// save() builds them again before it commits. All of it happens within one transaction, so other
// connections never see the table without its indexes, and a rollback restores them.
tl::expected<void, StoreError> Context::setIndexesAside(const QString& entityName, qint64 rows)
{
    if (!m_store->model().entity(entityName))
        return failure(StoreError::Kind::invalidRequest, u"No entity "_s + entityName);
    if (auto started = begin(); !started)
        return tl::unexpected(started.error());
    try {
        SQLite::Database& database = m_connection->database();
        SQLite::Statement count(database,
                                QString(u"SELECT count(*) FROM "_s + StoreSql::quoted(entityName)).toStdString());
        const qint64 stored = count.executeStep() ? count.getColumn(0).getInt64() : 0;
        count.reset(); // no statement may be under way while an index goes
        // A larger table keeps its indexes, as building them anew means reading every row it
        // holds. This is a success, not an error, and the transaction stays open.
        if (stored > rows)
            return {};
        // Only indexes of the schema's own: those of constraints have no statement and cannot be dropped.
        SQLite::Statement indexes(
            database, "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ? AND sql IS NOT NULL");
        indexes.bind(1, entityName.toStdString());
        // The names are collected first and dropped later, because the query reads the very schema
        // table that DROP INDEX changes.
        std::vector<std::pair<std::string, std::string>> found;
        while (indexes.executeStep())
            found.emplace_back(indexes.getColumn(0).getString(), indexes.getColumn(1).getString());
        indexes.reset();
        const std::optional<StoreSql::RareRows>& rare = m_store->model().rareRows;
        for (const auto& [name, sql] : found) {
            // Next to no row of a bulk insert goes into the index of the rare rows: kept current row by row, it
            // costs less than the scan of the whole table that building it at the save takes.
            if (rare && rare->entity == entityName && rare->index == QString::fromStdString(name))
                continue;
            database.exec(StoreSql::quoted(QString::fromStdString(name)).prepend(u"DROP INDEX "_s).toStdString());
            // Noted only after the drop has succeeded, so save() does not try to create an index
            // that still exists.
            m_indexesAside.push_back(sql);
        }
    } catch (const SQLite::Exception& exception) {
        return tl::unexpected(toStoreError(exception));
    }
    return {};
}

// Prepares the values and inserts them in one go. A caller that prepares them itself can do the
// checking and converting beforehand and use the other overload.
tl::expected<ObjectId, StoreError> Context::insert(const QString& entityName, const Values& values)
{
    return PreparedValues::make(m_store->model(), entityName, values).and_then([&](const PreparedValues& prepared) {
        return insert(prepared);
    });
}

// Writes the row, then its search entry unless its rowid lies in a run still to be indexed, then a
// pair entry if its rowid is at or below the mark. The statements are prepared at first use and
// kept in the plan. On failure the row is taken out again, while the changes made before it stay
// in the transaction.
tl::expected<ObjectId, StoreError> Context::insert(const PreparedValues& values)
{
    // Catches a default-made PreparedValues and one whose lists were altered, since the bindings
    // are matched to the columns by position alone.
    if (!values.entity || values.names.size() != values.bindings.size())
        return failure(StoreError::Kind::invalidRequest, u"No prepared values"_s);
    const QString& entityName = values.entity->name;
    const InsertPlan* plan = insertPlan(*values.entity, values.names);
    if (!plan)
        return failure(StoreError::Kind::invalidRequest, u"No attribute in "_s + entityName);
    const std::vector<StoreSql::SqlValue>& bindings = values.bindings;
    if (auto started = begin(); !started)
        return tl::unexpected(started.error());
    // Stays 0 until the row is written, which tells the error handler whether there is a row to
    // remove.
    qint64 row = 0;
    try {
        // Bound by position straight from the values: these run once or twice for every stored row.
        if (!plan->insertStatement)
            plan->insertStatement = m_connection->writeStatement(plan->sql);
        m_connection->write(plan->insertStatement, bindings, StoreConnection::TextBinding::counted);
        row = m_connection->database().getLastInsertRowid();
        const StoreSql::SqlValue rowid{StoreSql::SqlValue::Type::integer, row, 0, {}};
        // The values of an index entry: the rowid, then one per searchable attribute in the order
        // of the plan's columns. With positions {-1, 1} that is the rowid, an empty value and the
        // second binding.
        const auto search = [&] {
            std::vector<StoreSql::SqlValue> values;
            values.reserve(plan->searchPositions.size() + 1);
            values.push_back(rowid);
            for (const int position : plan->searchPositions)
                values.push_back(position < 0 ? StoreSql::SqlValue() : bindings[static_cast<size_t>(position)]);
            return values;
        };
        if (!plan->searchSql.isEmpty() && !plan->unindexedStatement)
            plan->unindexedStatement = m_connection->writeStatement(plan->unindexedSql);
        // The rowid is looked up among the unindexed runs first; a hit means the entry will come
        // with its run, and writing it here as well would give the row two.
        if (!plan->searchSql.isEmpty() && !m_connection->write(plan->unindexedStatement, std::span(&rowid, 1))) {
            if (!plan->searchStatement)
                plan->searchStatement = m_connection->writeStatement(plan->searchSql);
            m_connection->write(plan->searchStatement, search());
        }
        if (!plan->pairSql.isEmpty()) {
            // Set for each such insert, also when the entry is written right below; save() then
            // asks the store to index the pairs above its mark.
            m_leavesPairEntries = true;
            // SQLite gives a new row the rowid after the largest, which may be one the store wrote pairs for
            // before that row was deleted: the store writes no entry below its mark, so it is written here.
            if (row <= pairsThrough(entityName)) {
                if (!plan->pairStatement)
                    plan->pairStatement = m_connection->writeStatement(plan->pairSql);
                m_connection->write(plan->pairStatement, search());
            }
        }
    } catch (const SQLite::Exception& exception) {
        if (row > 0) // keep the row and its search entry together
            (void)remove(ObjectId{entityName, row, m_store->identifier()});
        return tl::unexpected(toStoreError(exception));
    }
    changed();
    return ObjectId{entityName, row, m_store->identifier()};
}

// Changes the named attributes of one row. All names and values are checked before begin(), so an
// invalid request neither opens a transaction nor alters anything.
tl::expected<void, StoreError> Context::update(const ObjectId& objectId, const Values& changes)
{
    auto entity = entityOf(objectId);
    if (!entity)
        return tl::unexpected(entity.error());
    // An UPDATE without assignments is not valid SQL. The object is looked up instead, so that a
    // deleted one is reported here as well.
    if (changes.empty())
        return existingObject(objectId).map([](const ManagedObject&) {});
    QStringList assignments;
    std::vector<StoreSql::SqlValue> bindings;
    for (const auto& [name, value] : changes) {
        const AttributeDescription* attribute = (*entity)->attribute(name);
        if (!attribute)
            return failure(StoreError::Kind::invalidRequest, u"No attribute "_s + name);
        auto sql = StoreSql::toSql(value, attribute->type);
        if (!sql)
            return tl::unexpected(sql.error());
        assignments.append(StoreSql::quoted(name) + u" = ?"_s);
        bindings.push_back(std::move(*sql));
    }
    StoreSql::SqlValue row;
    row.type = StoreSql::SqlValue::Type::integer;
    row.integer = objectId.row;
    // Bound last, since the rowid's placeholder follows those of all the assignments.
    bindings.push_back(row);
    if (auto started = begin(); !started)
        return tl::unexpected(started.error());
    int changed = 0;
    try {
        StoreConnection::Prepared statement(m_connection->prepare(u"UPDATE "_s + StoreSql::quoted(objectId.entity) +
                                                                      u" SET "_s + assignments.join(u", "_s) +
                                                                      u" WHERE rowid = ?"_s,
                                                                  bindings));
        changed = statement->exec();
    } catch (const SQLite::Exception& exception) {
        return tl::unexpected(toStoreError(exception));
    }
    // SQLite counts the rows that match, even if their values stay the same, so 0 means that the
    // row does not exist.
    if (changed == 0)
        return failure(StoreError::Kind::notFound, u"The object was deleted"_s);
    // The local variable `changed` hides the method, hence `this->`.
    this->changed();
    return {};
}

// Deletes one row and reports notFound if it is already gone. insert() also calls this to take
// back a row whose index entries could not be written.
tl::expected<void, StoreError> Context::remove(const ObjectId& objectId)
{
    auto entity = entityOf(objectId);
    if (!entity)
        return tl::unexpected(entity.error());
    StoreSql::SqlValue row;
    row.type = StoreSql::SqlValue::Type::integer;
    row.integer = objectId.row;
    if (auto started = begin(); !started)
        return tl::unexpected(started.error());
    int removed = 0;
    try {
        StoreConnection::Prepared statement(m_connection->prepare(
            u"DELETE FROM "_s + StoreSql::quoted(objectId.entity) + u" WHERE rowid = ?"_s, {row}));
        removed = statement->exec();
    } catch (const SQLite::Exception& exception) {
        return tl::unexpected(toStoreError(exception));
    }
    if (removed == 0)
        return failure(StoreError::Kind::notFound, u"The object was deleted"_s);
    changed();
    return {};
}

namespace
{

// Expects the rowid in column 0 and then the attributes in the entity's order, without those
// loaded on demand. `column` moves on only for attributes that were read: with a, b and c, where b
// loads on demand, a comes from column 1 and c from column 2, while b's slot stays an invalid
// QVariant. Context::value() can read such an attribute later.
ManagedObject readObject(SQLite::Statement& statement, const EntityDescription& entity, const QUuid& store)
{
    std::vector<QVariant> values(entity.attributes.size());
    int column = 1;
    for (size_t i = 0; i < entity.attributes.size(); ++i) {
        const AttributeDescription& attribute = entity.attributes[i];
        if (!attribute.loadsOnDemand)
            values[i] = readColumn(statement, column++, attribute.type);
    }
    return ManagedObject(ObjectId{entity.name, statement.getColumn(0).getInt64(), store}, &entity, std::move(values));
}

} // namespace

// Goes through fetch() with a predicate on the object itself, so the result is built like any
// other fetched object, without the attributes loaded on demand.
tl::expected<ManagedObject, StoreError> Context::existingObject(const ObjectId& objectId)
{
    auto entity = entityOf(objectId);
    if (!entity)
        return tl::unexpected(entity.error());
    FetchRequest request(objectId.entity);
    request.predicate =
        Predicate::comparison(KeyPath::self(), Predicate::Operator::equalTo, QVariant::fromValue(objectId));
    auto objects = fetch(request);
    if (!objects)
        return tl::unexpected(objects.error());
    if (objects->empty())
        return failure(StoreError::Kind::notFound, u"The object was deleted"_s);
    return std::move(objects->front());
}

// Reads a single attribute straight from the row, including one that readObject() leaves out
// because it loads on demand. The name is checked against the model before it enters the SQL.
tl::expected<QVariant, StoreError> Context::value(const ObjectId& objectId, const QString& attributeName)
{
    auto entity = entityOf(objectId);
    if (!entity)
        return tl::unexpected(entity.error());
    const AttributeDescription* attribute = (*entity)->attribute(attributeName);
    if (!attribute)
        return failure(StoreError::Kind::invalidRequest, u"No attribute "_s + attributeName);
    StoreSql::SqlValue row;
    row.type = StoreSql::SqlValue::Type::integer;
    row.integer = objectId.row;
    try {
        StoreConnection::Prepared statement(m_connection->prepare(u"SELECT "_s + StoreSql::quoted(attributeName) +
                                                                      u" FROM "_s + StoreSql::quoted(objectId.entity) +
                                                                      u" WHERE rowid = ?"_s,
                                                                  {row}));
        if (!statement->executeStep())
            return failure(StoreError::Kind::notFound, u"The object was deleted"_s);
        return readColumn(*statement, 0, attribute->type);
    } catch (const SQLite::Exception& exception) {
        return tl::unexpected(toStoreError(exception));
    }
}

// Tries up to three queries for the same result, from the cheapest guess to the full one: the
// first rows of the order, then a small set of candidates, then the plain select. Each shortcut is
// used only if its query can be built for this request and its outcome shows that it suffices.
// Changes this context has not saved are seen too, as the same connection reads them.
tl::expected<std::vector<ManagedObject>, StoreError> Context::fetch(const FetchRequest& request)
{
    const EntityDescription* entity = m_store->model().entity(request.entityName);
    if (!entity)
        return failure(StoreError::Kind::invalidRequest, u"No entity "_s + request.entityName);
    // Built before the shortcuts although it runs last, so that a request that cannot be turned
    // into SQL fails before any query is run.
    auto select = StoreSql::select(request, *entity, m_store->identifier(), false);
    if (!select)
        return tl::unexpected(select.error());
    // The limit may come from outside and is no size: the rows that are there size the list.
    std::vector<ManagedObject> objects;
    const auto read = [&](const StoreSql::Statement& query) {
        // A shortcut that found too few rows has already put them here; without this they would
        // appear twice.
        objects.clear();
        StoreConnection::Prepared statement(m_connection->prepare(query.sql, query.bindings));
        while (statement->executeStep())
            objects.push_back(readObject(*statement, *entity, m_store->identifier()));
    };
    try {
        // A page of a common search lies among the first rows of its order; found there, the search table need
        // not list its every match first.
        if (const auto first = StoreSql::selectAmongFirst(request, *entity, m_store->identifier(), searchedFirst)) {
            read(*first);
            // Only a full page is proof enough. If 37 of 100 wanted rows were found, more may lie
            // beyond the first 2000, so the search goes on.
            if (std::cmp_equal(objects.size(), request.fetchLimit))
                return objects;
        }
        // A rare text has few candidates, too few to fill the page soon: testing them all and sorting the matches
        // beats walking the order to its end. A text with more finds its page sooner down the order, testing
        // only the candidates it meets on the way.
        const qint64 pageEnd = std::max(0, request.fetchOffset) + qint64{request.fetchLimit};
        // A first page of 100 allows 400 candidates, and the page at offset 300 allows 1600; from
        // a page end of 500 on the cap of 2000 holds. Without a positive limit the cap alone
        // applies.
        const int most =
            request.fetchLimit > 0 ? static_cast<int>(std::min<qint64>(mostCandidates, 4 * pageEnd)) : mostCandidates;
        if (const auto few = StoreSql::selectFromCandidates(request, *entity, m_store->identifier(), most)) {
            StoreConnection::Prepared count(m_connection->prepare(few->count.sql, few->count.bindings));
            // The candidates are counted before any is tested. A count that reaches `most` means
            // there are too many for this way, and the plain select takes over.
            if (count->executeStep() && count->getColumn(0).getInt() < most) {
                read(few->select);
                return objects;
            }
        }
        read(*select);
    } catch (const SQLite::Exception& exception) {
        return tl::unexpected(toStoreError(exception));
    }
    return objects;
}

// Columns are numbered from 0 among those asked for. The result has one more in front of them,
// hence the + 1 here and in the methods below.
bool StoredRow::isNull(int column) const
{
    return m_statement.getColumn(column + 1).isNull();
}

// The bytes belong to SQLite and are not copied: the view holds only until the statement steps on
// or the column is converted, so a reader that wants to keep the text must copy it. NULL gives a
// null view.
QByteArrayView StoredRow::text(int column) const
{
    const SQLite::Column value = m_statement.getColumn(column + 1);
    if (value.isNull())
        return {};
    // The text first: SQLite counts the bytes of the form it last converted to.
    const char* bytes = value.getText();
    return {bytes, value.getBytes()};
}

// SQLite turns NULL into 0 here; isNull() tells the two apart.
qint64 StoredRow::integer(int column) const
{
    return m_statement.getColumn(column + 1).getInt64();
}

// Hands over the rows one by one without building objects or a list, for callers that need a few
// columns of many rows. If a step fails, the reader has already been given the rows before it, so
// the error does not mean that it saw nothing.
tl::expected<void, StoreError> Context::read(const FetchRequest& request, const QStringList& columns,
                                             const std::function<void(const StoredRow&)>& reader)
{
    const EntityDescription* entity = m_store->model().entity(request.entityName);
    if (!entity)
        return failure(StoreError::Kind::invalidRequest, u"No entity "_s + request.entityName);
    auto select = StoreSql::select(request, *entity, m_store->identifier(), columns);
    if (!select)
        return tl::unexpected(select.error());
    try {
        StoreConnection::Prepared statement(m_connection->prepare(select->sql, select->bindings));
        // One object serves all rows: it looks at whichever row the statement stands on, so the
        // reader must not keep it beyond its call.
        const StoredRow row(*statement);
        while (statement->executeStep())
            reader(row);
    } catch (const SQLite::Exception& exception) {
        return tl::unexpected(toStoreError(exception));
    }
    return {};
}

// Counts through the index of rare rows if the model has one and the request suits it, and
// otherwise, or if that query fails, with the plain query. A failure of the shortcut is therefore
// logged and not returned.
tl::expected<int, StoreError> Context::count(const FetchRequest& request)
{
    const EntityDescription* entity = m_store->model().entity(request.entityName);
    if (!entity)
        return failure(StoreError::Kind::invalidRequest, u"No entity "_s + request.entityName);
    const StoreModel& model = m_store->model();
    if (model.rareRows) {
        if (const auto shortcut = StoreSql::countAroundRareRows(request, *entity, m_store->identifier(),
                                                                model.searchIndexesPairs, *model.rareRows)) {
            try {
                StoreConnection::Prepared statement(m_connection->prepare(shortcut->sql, shortcut->bindings));
                statement->executeStep();
                return statement->getColumn(0).getInt();
            } catch (const SQLite::Exception& exception) {
                // A file whose index differs from this build's condition still counts, by the plain query.
                static std::once_flag logged;
                // Once for the whole process and not per context, since the same failure would
                // otherwise be logged with every count.
                std::call_once(logged, [&] {
                    qCWarning(Log::store).noquote()
                        << "The clip store counts without its index of rare rows:" << exception.what();
                });
            }
        }
    }
    auto count = StoreSql::count(request, *entity, m_store->identifier(), model.searchIndexesPairs);
    if (!count)
        return tl::unexpected(count.error());
    try {
        StoreConnection::Prepared statement(m_connection->prepare(count->sql, count->bindings));
        statement->executeStep();
        return statement->getColumn(0).getInt();
    } catch (const SQLite::Exception& exception) {
        return tl::unexpected(toStoreError(exception));
    }
}

// Asks the other overload for no attributes, so that its objects carry nothing but their ids.
tl::expected<std::vector<ObjectId>, StoreError> Context::batchDelete(const FetchRequest& request)
{
    auto deleted = batchDelete(request, {});
    if (!deleted)
        return tl::unexpected(deleted.error());
    std::vector<ObjectId> ids;
    ids.reserve(deleted->size());
    for (const ManagedObject& object : *deleted)
        ids.push_back(object.objectId());
    return ids;
}

// Deletes all matches in one statement and returns them with the attributes named in `returning`,
// the last chance to read these. It ends with save(), which also commits everything else this
// context had changed and not yet saved.
tl::expected<std::vector<ManagedObject>, StoreError> Context::batchDelete(const FetchRequest& request,
                                                                          const QStringList& returning)
{
    const EntityDescription* entity = m_store->model().entity(request.entityName);
    if (!entity)
        return failure(StoreError::Kind::invalidRequest, u"No entity "_s + request.entityName);
    std::vector<int> positions;
    QString columns = u"rowid"_s;
    for (const QString& name : returning) {
        const int position = entity->indexOf(name);
        if (position < 0)
            return failure(StoreError::Kind::invalidRequest, u"No attribute "_s + name);
        // The n-th position belongs to result column n + 1, as the rowid comes first. For
        // attributes a, b, c and returning {c} the columns are "rowid, c", the position is 2, and
        // values[2] is read from column 1.
        positions.push_back(position);
        columns += u", "_s + StoreSql::quoted(name);
    }
    auto select = StoreSql::select(request, *entity, m_store->identifier(), true);
    if (!select)
        return tl::unexpected(select.error());
    if (auto started = begin(); !started)
        return tl::unexpected(started.error());
    std::vector<ManagedObject> deleted;
    try {
        // The request becomes a subquery of rowids, so what it expresses in its own SELECT decides
        // which rows go. The statement lives only within this block and is finished before save()
        // commits.
        StoreConnection::Prepared statement(m_connection->prepare(u"DELETE FROM "_s + StoreSql::quoted(entity->name) +
                                                                      u" WHERE rowid IN ("_s + select->sql +
                                                                      u") RETURNING "_s + columns,
                                                                  select->bindings));
        while (statement->executeStep()) {
            // Sized for all attributes so that each keeps its usual index; those not asked for
            // stay invalid QVariants.
            std::vector<QVariant> values(entity->attributes.size());
            for (size_t i = 0; i < positions.size(); ++i)
                values[static_cast<size_t>(positions[i])] = readColumn(
                    *statement, static_cast<int>(i + 1), entity->attributes[static_cast<size_t>(positions[i])].type);
            deleted.emplace_back(ObjectId{entity->name, statement->getColumn(0).getInt64(), m_store->identifier()},
                                 entity, std::move(values));
        }
    } catch (const SQLite::Exception& exception) {
        return tl::unexpected(toStoreError(exception));
    }
    changed();
    // A batch delete acts on the store itself, so it is written at once.
    if (auto saved = save(); !saved)
        return tl::unexpected(saved.error());
    return deleted;
}

// Commits the open transaction and then tells the store what is left to do for its indexes. If it
// fails while the transaction is still open, the changes remain and a later save() can try again.
tl::expected<void, StoreError> Context::save()
{
    if (!m_inTransaction)
        return {};
    try {
        // Each index is struck off only once it is built. After a failure the list still names
        // those that are missing, and the next save() carries on from there.
        while (!m_indexesAside.empty()) {
            m_connection->database().exec(m_indexesAside.back());
            m_indexesAside.pop_back();
        }
    } catch (const SQLite::Exception& exception) {
        return tl::unexpected(toStoreError(exception)); // the changes wait for the next save, as below
    }
    try {
        m_connection->execute("COMMIT");
    } catch (const SQLite::Exception& exception) {
        // Some failures (a full disk) end the transaction themselves; then nothing is left to save later.
        m_inTransaction = m_connection->isInTransaction();
        // The rows are gone with the transaction, and with them the reasons for indexing them; the
        // dropped indexes are back as well. The controllers are refreshed because they may still
        // show the lost rows.
        if (!m_inTransaction) {
            m_leavesSearchEntries = false;
            m_leavesPairEntries = false;
            m_indexesAside.clear();
            changed();
        }
        return tl::unexpected(toStoreError(exception));
    }
    // Cleared before the store is called, so that the context already counts as having no
    // transaction by then.
    m_inTransaction = false;
    // With a total of 1000 at begin() and 1250 now, 250 changes reach the limit of 200 and ask for
    // the merge of a bulk write; 1100 would ask for the ordinary one. A transaction that changed
    // nothing asks for none.
    if (const sqlite3_int64 changes = sqlite3_total_changes64(m_connection->database().getHandle()) - m_changesAtBegin;
        changes > 0)
        m_store->mergeSearchIndexSoon(changes >= bulkWriteChanges);
    // Reads and clears the flag in one step, so the request is made once for this transaction and
    // does not carry over into the next. It comes after the COMMIT because other connections
    // cannot see the rows before that.
    if (std::exchange(m_leavesSearchEntries, false))
        m_store->fillSearchIndexSoon();
    if (std::exchange(m_leavesPairEntries, false))
        m_store->indexPairsSoon();
    m_store->contextDidSave(this);
    return {};
}

// Drops everything written since begin(), by whichever method, and does nothing without a
// transaction. An error is only logged, and the context's own state is reset in either case.
void Context::rollback()
{
    if (!m_inTransaction)
        return;
    try {
        m_connection->execute("ROLLBACK");
    } catch (const SQLite::Exception& exception) {
        // A failed rollback leaves SQLite's own automatic rollback in place.
        qCWarning(Log::store).noquote() << "The clip store could not roll back its changes:" << exception.what();
    }
    m_inTransaction = false;
    // The runs and rows these flags stand for have gone with the transaction, so the next save()
    // must not request work for them.
    m_leavesSearchEntries = false;
    m_leavesPairEntries = false;
    m_indexesAside.clear(); // back with the rollback
    // Controllers may have been refreshed with the dropped changes in the meantime, as they read
    // through this same connection, and have to read again.
    changed();
}

void Context::releaseMemory()
{
    m_connection->releaseMemory();
}

} // namespace Platform
