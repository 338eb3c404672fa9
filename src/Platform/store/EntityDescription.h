// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/store/ObjectId.h"

#include <QString>
#include <QVariant>

#include <utility>
#include <vector>

namespace Platform
{

/// How an attribute is held in its column: UUIDs and URLs as text, dates as milliseconds since the epoch,
/// Booleans as 0 or 1.
enum class AttributeType
{
    uuid,
    date,
    string,
    boolean,
    int32,
    int64,
    real,
    url,
    bytes,
    /// The row of an object of another entity (a to-one relationship).
    reference,
};

struct AttributeDescription
{
    QString name;
    AttributeType type = AttributeType::string;
    /// Left out of fetches and read with Context::value when needed (bulk data).
    bool loadsOnDemand = false;
    /// Kept in the entity's trigram search table, so case-insensitive substring searches use the index.
    bool searchable = false;
};

/// One entity: a table named `name` whose columns are the attributes (plus the SQLite rowid).
struct EntityDescription
{
    QString name;
    std::vector<AttributeDescription> attributes;

    /// The attribute's position, or -1.
    int indexOf(const QString& attribute) const;
    const AttributeDescription* attribute(const QString& attribute) const;
};

/// Attribute values by name; an invalid QVariant stands for no value.
using Values = std::vector<std::pair<QString, QVariant>>;

/// A snapshot of one stored object: its identifier and its attribute values in the order of its entity's
/// attributes (attributes loaded on demand stay invalid).
class ManagedObject
{
public:
    ManagedObject() = default;
    ManagedObject(ObjectId objectId, const EntityDescription* entity, std::vector<QVariant> values)
        : m_objectId(std::move(objectId)), m_entity(entity), m_values(std::move(values))
    {}

    const ObjectId& objectId() const { return m_objectId; }
    const EntityDescription* entity() const { return m_entity; }
    const std::vector<QVariant>& values() const { return m_values; }
    const QVariant& value(int index) const;
    QVariant value(const QString& attribute) const;

    friend bool operator==(const ManagedObject& a, const ManagedObject& b)
    {
        return a.m_objectId == b.m_objectId && a.m_values == b.m_values;
    }

private:
    ObjectId m_objectId;
    const EntityDescription* m_entity = nullptr;
    std::vector<QVariant> m_values;
};

} // namespace Platform
