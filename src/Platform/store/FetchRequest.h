// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/store/Predicate.h"

#include <QString>

#include <optional>
#include <vector>

namespace Platform
{

struct SortDescriptor
{
    QString key;
    bool ascending = true;
};

/// What to fetch: the objects of one entity that pass the predicate, in sort order, from `fetchOffset` on, at
/// most `fetchLimit` of them (0 = no limit).
struct FetchRequest
{
    QString entityName;
    std::optional<Predicate> predicate;
    std::vector<SortDescriptor> sortDescriptors;
    int fetchLimit = 0;
    int fetchOffset = 0;
    /// Kept for callers that size their pages by it; every fetch reads its rows at once.
    int fetchBatchSize = 0;
    /// One text attribute read as its first `length` characters (code points) only, so a list of short
    /// previews never copies a huge text out of the store.
    struct TextPrefix
    {
        QString attribute;
        int length = 0;
    };
    std::optional<TextPrefix> textPrefix;

    explicit FetchRequest(QString entity = {}) : entityName(std::move(entity)) {}
};

} // namespace Platform
