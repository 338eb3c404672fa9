// SPDX-License-Identifier: GPL-3.0-or-later
#include "TransformQuery.h"

#include "Clipnest/paste/TransformManager.h"

namespace Clipnest
{

// Answers every query with a copy of the manager's list, loading it first when it is empty; only
// the query by ids then filters that copy.
std::vector<Transform> TransformQuery::entities(const QString& matching) const
{
    Q_UNUSED(matching)
    return checkedList();
}

std::vector<Transform> TransformQuery::entities(const QList<QUuid>& ids) const
{
    std::vector<Transform> transforms = checkedList();
    std::erase_if(transforms, [&ids](const Transform& transform) { return !ids.contains(transform.id); });
    return transforms;
}

std::vector<Transform> TransformQuery::suggestedEntities() const
{
    return checkedList();
}

std::vector<Transform> TransformQuery::checkedList() const
{
    // A list still empty after loading is loaded again at the next query.
    if (m_manager.transforms().empty() && m_load)
        m_load();
    return m_manager.transforms();
}

} // namespace Clipnest
