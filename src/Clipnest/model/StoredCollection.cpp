// SPDX-License-Identifier: GPL-3.0-or-later
#include "StoredCollection.h"

#include "Clipnest/model/StoredValues.h"

using namespace Qt::Literals::StringLiterals;
using Platform::AttributeType;

namespace Clipnest
{

// Maps a collection between the typed struct and the store's generic values, and lists the fields
// an edit changed. fromObject reads by literal position, 0 for id up to 4 for createdAt, so those
// numbers must follow the order in entity(). values() repeats the column names, and its fixed
// order lets changes() pair two lists entry by entry.
const QString StoredCollection::entityName = u"CDCollection"_s;

const Platform::EntityDescription& StoredCollection::entity()
{
    static const Platform::EntityDescription description{
        entityName,
        {
            {u"id"_s, AttributeType::uuid},
            {u"name"_s, AttributeType::string},
            {u"icon"_s, AttributeType::string},
            {u"color"_s, AttributeType::string},
            {u"createdAt"_s, AttributeType::date},
        },
    };
    return description;
}

StoredCollection StoredCollection::fromObject(const Platform::ManagedObject& object)
{
    using namespace StoredValues;
    const Reader r(object, entity());
    StoredCollection collection;
    collection.objectId = object.objectId();
    collection.id = uuid(r[0]);
    collection.name = text(r[1]);
    collection.icon = text(r[2]);
    collection.color = text(r[3]);
    collection.createdAt = date(r[4]);
    return collection;
}

Platform::Values StoredCollection::values() const
{
    using StoredValues::variant;
    return {{u"id"_s, variant(id)},
            {u"name"_s, variant(name)},
            {u"icon"_s, variant(icon)},
            {u"color"_s, variant(color)},
            {u"createdAt"_s, variant(createdAt)}};
}

Platform::Values StoredCollection::changes(const StoredCollection& before) const
{
    // Two structs with equal fields give an empty list, even if their objectId differs.
    return StoredValues::changes(values(), before.values());
}

} // namespace Clipnest
