// SPDX-License-Identifier: GPL-3.0-or-later
#include "CDCollection.h"

#include "Clipnest/model/StoredValues.h"

using namespace Qt::Literals::StringLiterals;
using Platform::AttributeType;

namespace Clipnest
{

// Maps a collection between its stored object and the plain struct. The entity description names
// the attributes and their types, reading goes by position in that description, and writing goes
// by attribute name. A new attribute therefore has to be added to the description, the reader and
// the values together.
const QString CDCollection::entityName = u"CDCollection"_s;

const Platform::EntityDescription& CDCollection::entity()
{
    // The order matters: fromObject reads by index, so an attribute inserted before "icon" would
    // shift icon, color and createdAt by one.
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

CDCollection CDCollection::fromObject(const Platform::ManagedObject& object)
{
    using namespace StoredValues;
    const Reader r(object, entity());
    CDCollection collection;
    // The object id comes from the object itself, not from an attribute, and values() leaves it
    // out.
    collection.objectId = object.objectId();
    collection.id = uuid(r[0]);
    collection.name = text(r[1]);
    collection.icon = text(r[2]);
    collection.color = text(r[3]);
    collection.createdAt = date(r[4]);
    return collection;
}

Platform::Values CDCollection::values() const
{
    using StoredValues::variant;
    return {{u"id"_s, variant(id)},
            {u"name"_s, variant(name)},
            {u"icon"_s, variant(icon)},
            {u"color"_s, variant(color)},
            {u"createdAt"_s, variant(createdAt)}};
}

Platform::Values CDCollection::changes(const CDCollection& before) const
{
    // Both sides are full attribute sets from values(), so the object id takes no part in the
    // comparison.
    return StoredValues::changes(values(), before.values());
}

} // namespace Clipnest
