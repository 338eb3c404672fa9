// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/store/EntityDescription.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <QVariant>

#include <optional>

/// Conversions between the optional attributes of the stored entity structs and the store's values.
namespace Clipnest::StoredValues
{

/// Reads an object's values by attribute position when it was fetched for `entity`, else by name.
class Reader
{
public:
    Reader(const Platform::ManagedObject& object, const Platform::EntityDescription& entity);
    const QVariant& operator[](int index) const;

private:
    const Platform::ManagedObject& m_object;
    const Platform::EntityDescription& m_entity;
    bool m_samePositions;
};

std::optional<QUuid> uuid(const QVariant& value);
std::optional<QDateTime> date(const QVariant& value);
std::optional<QString> text(const QVariant& value);
std::optional<QUrl> url(const QVariant& value);
std::optional<QByteArray> bytes(const QVariant& value);

template <typename T> QVariant variant(const std::optional<T>& value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

/// The entries of `after` whose value differs from the same entry of `before` (both lists in one order).
Platform::Values changes(const Platform::Values& after, const Platform::Values& before);

} // namespace Clipnest::StoredValues
