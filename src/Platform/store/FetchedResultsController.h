// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/store/EntityDescription.h"
#include "Platform/store/FetchRequest.h"
#include "Platform/store/StoreError.h"

#include <functional>
#include <memory>
#include <optional>
#include <tl/expected.hpp>
#include <vector>

namespace Platform
{

class Context;

/// Keeps the result of one fetch request on one context up to date: after every change made on the context
/// (inserts, updates, deletes, batch deletes, saves of other contexts) it fetches again and reports what moved.
/// Lives on its context's queue: `performFetch` and every callback run there. Made with `create`.
class FetchedResultsController : public std::enable_shared_from_this<FetchedResultsController>
{
public:
    enum class ChangeType
    {
        insert = 1,
        remove = 2,
        move = 3,
        update = 4,
    };

    struct Change
    {
        ChangeType type;
        ManagedObject object;
        std::optional<int> oldIndex;
        std::optional<int> newIndex;
    };

    using ChangeHandler = std::function<void(const std::vector<Change>& changes)>;

    static std::shared_ptr<FetchedResultsController> create(const std::shared_ptr<Context>& context,
                                                            FetchRequest request);

    std::shared_ptr<Context> context() const { return m_context.lock(); }
    FetchRequest& fetchRequest() { return m_request; }
    const FetchRequest& fetchRequest() const { return m_request; }

    /// Fetches with the current request; the objects change without a report.
    [[nodiscard]] tl::expected<void, StoreError> performFetch();
    /// None until the first successful fetch.
    const std::optional<std::vector<ManagedObject>>& fetchedObjects() const { return m_objects; }

    /// Called after each refresh that changed the result, with removals, inserts, moves and updates.
    void setChangeHandler(ChangeHandler handler) { m_handler = std::move(handler); }

    /// The changes that turn `before` into `after`: objects kept in their relative order are updates when
    /// their values changed; the fewest others are moves.
    static std::vector<Change> difference(const std::vector<ManagedObject>& before,
                                          const std::vector<ManagedObject>& after);

private:
    friend class Context;
    FetchedResultsController(const std::shared_ptr<Context>& context, FetchRequest request);
    void refresh();

    std::weak_ptr<Context> m_context;
    FetchRequest m_request;
    std::optional<std::vector<ManagedObject>> m_objects;
    ChangeHandler m_handler;
    bool m_registered = false;
};

} // namespace Platform
