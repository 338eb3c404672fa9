// SPDX-License-Identifier: GPL-3.0-or-later
#include "EntityDescription.h"

namespace Platform
{

// Finds attributes by name with a linear scan; a miss gives -1, which the lookups built on it turn
// into a null pointer or an invalid QVariant.
int EntityDescription::indexOf(const QString& attribute) const
{
    for (size_t i = 0; i < attributes.size(); ++i)
        if (attributes[i].name == attribute)
            return static_cast<int>(i);
    return -1;
}

const AttributeDescription* EntityDescription::attribute(const QString& attribute) const
{
    const int index = indexOf(attribute);
    return index < 0 ? nullptr : &attributes[static_cast<size_t>(index)];
}

const QVariant& ManagedObject::value(int index) const
{
    // Static because the function returns a reference, which must outlive the call.
    static const QVariant none;
    if (index < 0 || static_cast<size_t>(index) >= m_values.size())
        return none;
    return m_values[static_cast<size_t>(index)];
}

QVariant ManagedObject::value(const QString& attribute) const
{
    return m_entity ? value(m_entity->indexOf(attribute)) : QVariant();
}

} // namespace Platform
