// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHashFunctions>
#include <QMetaType>
#include <QString>
#include <QUuid>

namespace Platform
{

/// The identity of one stored object: its entity, its row and the store file generation it lives in, so an
/// identifier kept from a store that was replaced never finds an object of the new one.
struct ObjectId
{
    QString entity;
    qint64 row = 0;
    QUuid store;

    bool isValid() const { return row > 0 && !entity.isEmpty(); }
    friend bool operator==(const ObjectId&, const ObjectId&) = default;
};

inline size_t qHash(const ObjectId& id, size_t seed = 0)
{
    return qHashMulti(seed, id.entity, id.row, id.store);
}

} // namespace Platform

Q_DECLARE_METATYPE(Platform::ObjectId)
