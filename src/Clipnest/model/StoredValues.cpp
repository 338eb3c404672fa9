// SPDX-License-Identifier: GPL-3.0-or-later
#include "StoredValues.h"

namespace Clipnest::StoredValues
{

// Turns the store's loosely typed values into optionals and finds the differences between two
// value lists. Reader keeps references only, so the object and the description must outlive it. It
// compares the two descriptions by address once, and each later read goes by position or by name
// accordingly. The converters give none for an invalid or null value.
Reader::Reader(const Platform::ManagedObject& object, const Platform::EntityDescription& entity)
    : m_object(object), m_entity(entity), m_samePositions(object.entity() == &entity)
{}

const QVariant& Reader::operator[](int index) const
{
    if (m_samePositions)
        return m_object.value(index);
    const QString& name = m_entity.attributes.at(static_cast<size_t>(index)).name;
    return m_object.value(m_object.entity() ? m_object.entity()->indexOf(name) : -1);
}

std::optional<QUuid> uuid(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    const QUuid result = value.userType() == QMetaType::QUuid ? value.toUuid() : QUuid(value.toString());
    // Text that is no UUID parses to a null id, so a damaged entry reads as none.
    if (result.isNull())
        return std::nullopt;
    return result;
}

std::optional<QDateTime> date(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.toDateTime();
}

std::optional<QString> text(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.toString();
}

std::optional<QUrl> url(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.toUrl();
}

std::optional<QByteArray> bytes(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.toByteArray();
}

Platform::Values changes(const Platform::Values& after, const Platform::Values& before)
{
    Platform::Values result;
    // Names aren't compared, so both lists must be in one order. Entries beyond the end of the
    // older list count as changed: with three against two, the third is kept whatever its value.
    for (size_t i = 0; i < after.size(); ++i)
        if (i >= before.size() || after[i].second != before[i].second)
            result.push_back(after[i]);
    return result;
}

} // namespace Clipnest::StoredValues
