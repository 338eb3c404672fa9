// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/store/EntityDescription.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

namespace Clipnest
{

/// One stored collection ("CDCollection"); clips refer to it by `collectionId`, not by a relationship.
struct StoredCollection
{
    static const QString entityName;

    Platform::ObjectId objectId;
    std::optional<QUuid> id;
    std::optional<QString> name;
    std::optional<QString> icon;
    std::optional<QString> color;
    std::optional<QDateTime> createdAt;

    static const Platform::EntityDescription& entity();
    static StoredCollection fromObject(const Platform::ManagedObject& object);
    Platform::Values values() const;
    Platform::Values changes(const StoredCollection& before) const;

    friend bool operator==(const StoredCollection&, const StoredCollection&) = default;
};

} // namespace Clipnest
