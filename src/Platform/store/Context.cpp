// SPDX-License-Identifier: GPL-3.0-or-later
#include "Context.h"

#include "Platform/base/DispatchQueue.h"
#include "Platform/store/FetchedResultsController.h"
#include "Platform/store/Store.h"
#include "Platform/store/StoreConnection.h"
#include "Platform/store/StoreSql.h"

#include <QStringList>

#include <SQLiteCpp/SQLiteCpp.h>
#include <thread>

using namespace Qt::Literals::StringLiterals;

namespace Platform
{

namespace
{

tl::unexpected<StoreError> failure(StoreError::Kind kind, const QString& message)
{
    return tl::unexpected(StoreError{kind, message});
}

} // namespace

Context::Context(std::shared_ptr<Store> store, QString label, std::unique_ptr<StoreConnection> connection)
    : m_store(std::move(store)), m_label(std::move(label)), m_connection(std::move(connection)),
      m_queue(std::make_unique<DispatchQueue>(m_label))
{}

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

void Context::perform(std::function<void()> block)
{
    m_queue->async([self = shared_from_this(), block = std::move(block)] { block(); });
}

void Context::performAndWait(const std::function<void()>& block)
{
    m_queue->sync(block);
}

tl::expected<const EntityDescription*, StoreError> Context::entityOf(const ObjectId& objectId) const
{
    if (!objectId.isValid() || objectId.store != m_store->identifier())
        return failure(StoreError::Kind::notFound, u"The object is not in this store"_s);
    const EntityDescription* entity = m_store->model().entity(objectId.entity);
    if (!entity)
        return failure(StoreError::Kind::notFound, u"No entity "_s + objectId.entity);
    return entity;
}

tl::expected<void, StoreError> Context::begin()
{
    if (m_inTransaction)
        return {};
    try {
        m_connection->execute("BEGIN IMMEDIATE");
    } catch (const SQLite::Exception& exception) {
        return tl::unexpected(toStoreError(exception));
    }
    m_inTransaction = true;
    return {};
}

void Context::changed()
{
    if (m_processScheduled)
        return;
    m_processScheduled = true;
    m_queue->async([weak = weak_from_this()] {
        if (const auto self = weak.lock())
            self->processPendingChanges();
    });
}

void Context::processPendingChanges()
{
    m_processScheduled = false;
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

void Context::mergeRemoteChanges()
{
    processPendingChanges();
}

void Context::registerController(const std::shared_ptr<FetchedResultsController>& controller)
{
    m_controllers.push_back(controller);
}

tl::expected<ObjectId, StoreError> Context::insert(const QString& entityName, const Values& values)
{
    const EntityDescription* entity = m_store->model().entity(entityName);
    if (!entity)
        return failure(StoreError::Kind::invalidRequest, u"No entity "_s + entityName);
    QStringList columns;
    QStringList placeholders;
    std::vector<StoreSql::SqlValue> bindings;
    for (const auto& [name, value] : values) {
        const AttributeDescription* attribute = entity->attribute(name);
        if (!attribute)
            return failure(StoreError::Kind::invalidRequest, u"No attribute "_s + name + u" in "_s + entityName);
        auto sql = StoreSql::toSql(value, attribute->type);
        if (!sql)
            return tl::unexpected(sql.error());
        columns.append(StoreSql::quoted(name));
        placeholders.append(u"?"_s);
        bindings.push_back(std::move(*sql));
    }
    QString sql = u"INSERT INTO "_s + StoreSql::quoted(entityName);
    if (columns.isEmpty())
        sql += u" DEFAULT VALUES"_s;
    else
        sql += u" ("_s + columns.join(u", "_s) + u") VALUES ("_s + placeholders.join(u", "_s) + u')';
    if (auto started = begin(); !started)
        return tl::unexpected(started.error());
    try {
        StoreConnection::Prepared statement(m_connection->prepare(sql, bindings));
        statement->exec();
    } catch (const SQLite::Exception& exception) {
        return tl::unexpected(toStoreError(exception));
    }
    changed();
    return ObjectId{entityName, m_connection->database().getLastInsertRowid(), m_store->identifier()};
}

tl::expected<void, StoreError> Context::update(const ObjectId& objectId, const Values& changes)
{
    auto entity = entityOf(objectId);
    if (!entity)
        return tl::unexpected(entity.error());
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
    if (changed == 0)
        return failure(StoreError::Kind::notFound, u"The object was deleted"_s);
    this->changed();
    return {};
}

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

tl::expected<std::vector<ManagedObject>, StoreError> Context::fetch(const FetchRequest& request)
{
    const EntityDescription* entity = m_store->model().entity(request.entityName);
    if (!entity)
        return failure(StoreError::Kind::invalidRequest, u"No entity "_s + request.entityName);
    auto select = StoreSql::select(request, *entity, m_store->identifier(), false);
    if (!select)
        return tl::unexpected(select.error());
    std::vector<ManagedObject> objects;
    if (request.fetchLimit > 0)
        objects.reserve(static_cast<size_t>(request.fetchLimit));
    try {
        StoreConnection::Prepared statement(m_connection->prepare(select->sql, select->bindings));
        while (statement->executeStep())
            objects.push_back(readObject(*statement, *entity, m_store->identifier()));
    } catch (const SQLite::Exception& exception) {
        return tl::unexpected(toStoreError(exception));
    }
    return objects;
}

tl::expected<int, StoreError> Context::count(const FetchRequest& request)
{
    const EntityDescription* entity = m_store->model().entity(request.entityName);
    if (!entity)
        return failure(StoreError::Kind::invalidRequest, u"No entity "_s + request.entityName);
    auto count = StoreSql::count(request, *entity, m_store->identifier());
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

tl::expected<std::vector<ObjectId>, StoreError> Context::batchDelete(const FetchRequest& request)
{
    const EntityDescription* entity = m_store->model().entity(request.entityName);
    if (!entity)
        return failure(StoreError::Kind::invalidRequest, u"No entity "_s + request.entityName);
    auto select = StoreSql::select(request, *entity, m_store->identifier(), true);
    if (!select)
        return tl::unexpected(select.error());
    if (auto started = begin(); !started)
        return tl::unexpected(started.error());
    std::vector<ObjectId> deleted;
    try {
        StoreConnection::Prepared statement(m_connection->prepare(u"DELETE FROM "_s + StoreSql::quoted(entity->name) +
                                                                      u" WHERE rowid IN ("_s + select->sql +
                                                                      u") RETURNING rowid"_s,
                                                                  select->bindings));
        while (statement->executeStep())
            deleted.push_back(ObjectId{entity->name, statement->getColumn(0).getInt64(), m_store->identifier()});
    } catch (const SQLite::Exception& exception) {
        return tl::unexpected(toStoreError(exception));
    }
    changed();
    // A batch delete acts on the store itself, so it is written at once.
    if (auto saved = save(); !saved)
        return tl::unexpected(saved.error());
    return deleted;
}

tl::expected<void, StoreError> Context::save()
{
    if (!m_inTransaction)
        return {};
    try {
        m_connection->execute("COMMIT");
    } catch (const SQLite::Exception& exception) {
        // Some failures (a full disk) end the transaction themselves; then nothing is left to save later.
        m_inTransaction = m_connection->isInTransaction();
        if (!m_inTransaction)
            changed();
        return tl::unexpected(toStoreError(exception));
    }
    m_inTransaction = false;
    m_store->contextDidSave(this);
    return {};
}

void Context::rollback()
{
    if (!m_inTransaction)
        return;
    try {
        m_connection->execute("ROLLBACK");
    } catch (const SQLite::Exception&) {
        // a failed rollback leaves SQLite's own automatic rollback in place
    }
    m_inTransaction = false;
    changed();
}

} // namespace Platform
