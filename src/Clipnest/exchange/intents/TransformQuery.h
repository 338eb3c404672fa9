// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/Transform.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <vector>

namespace Clipnest
{

class TransformManager;

/// Tells scripts which transforms exist, in list order, activated or not. The list may still be empty when a
/// script asks first, so an empty list is loaded (which seeds the built-ins) before it is read. Any thread;
/// borrows the transform list.
class TransformQuery
{
public:
    /// `load` reads the stored list into `manager` and returns once it is there.
    TransformQuery(TransformManager& manager, std::function<void()> load) : m_manager(manager), m_load(std::move(load))
    {}

    /// Every transform: the picker's search text does not narrow the list.
    std::vector<Transform> entities(const QString& matching) const;
    /// The transforms with one of `ids`, in list order; ids that match nothing are dropped.
    std::vector<Transform> entities(const QList<QUuid>& ids) const;
    std::vector<Transform> suggestedEntities() const;

private:
    std::vector<Transform> checkedList() const;

    TransformManager& m_manager;
    std::function<void()> m_load;
};

} // namespace Clipnest
