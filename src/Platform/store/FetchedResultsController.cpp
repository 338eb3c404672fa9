// SPDX-License-Identifier: GPL-3.0-or-later
#include "FetchedResultsController.h"

#include "Platform/store/Context.h"

#include <QHash>

#include <algorithm>

namespace Platform
{

// Holds the answer to one request on a weakly referenced context and turns later answers into
// lists of changes. performFetch stores a result without a report and, once it succeeds, registers
// the controller with the context. refresh does nothing until a result is held; then it fetches
// again, passes the old and new lists to difference and calls the handler only if something
// changed. A failed fetch in either leaves the held objects as they were.
std::shared_ptr<FetchedResultsController> FetchedResultsController::create(const std::shared_ptr<Context>& context,
                                                                           FetchRequest request)
{
    return std::shared_ptr<FetchedResultsController>(new FetchedResultsController(context, std::move(request)));
}

FetchedResultsController::FetchedResultsController(const std::shared_ptr<Context>& context, FetchRequest request)
    : m_context(context), m_request(std::move(request))
{}

tl::expected<void, StoreError> FetchedResultsController::performFetch()
{
    const auto context = m_context.lock();
    if (!context)
        return tl::unexpected(StoreError{StoreError::Kind::notFound, QStringLiteral("The context is gone")});
    auto objects = context->fetch(m_request);
    if (!objects)
        return tl::unexpected(objects.error());
    m_objects = std::move(*objects);
    // Registers once, after the first successful fetch, so repeated calls don't add the controller
    // to the context again.
    if (!m_registered) {
        context->registerController(shared_from_this());
        m_registered = true;
    }
    return {};
}

void FetchedResultsController::refresh()
{
    const auto context = m_context.lock();
    if (!context || !m_objects)
        return;
    auto objects = context->fetch(m_request);
    if (!objects)
        return; // the next change tries again; the list keeps what it showed
    std::vector<Change> changes = difference(*m_objects, *objects);
    // Replaced before the handler runs, so a handler that reads fetchedObjects() finds the list
    // the new indexes refer to.
    m_objects = std::move(*objects);
    if (!changes.empty() && m_handler)
        m_handler(changes);
}

std::vector<FetchedResultsController::Change>
FetchedResultsController::difference(const std::vector<ManagedObject>& before, const std::vector<ManagedObject>& after)
{
    QHash<ObjectId, int> oldIndex;
    oldIndex.reserve(static_cast<qsizetype>(before.size()));
    for (size_t i = 0; i < before.size(); ++i)
        oldIndex.insert(before[i].objectId(), static_cast<int>(i));
    QHash<ObjectId, int> newIndex;
    newIndex.reserve(static_cast<qsizetype>(after.size()));
    for (size_t i = 0; i < after.size(); ++i)
        newIndex.insert(after[i].objectId(), static_cast<int>(i));

    // A removal carries only its old position and an insert only its new one; moves and updates
    // carry both.
    std::vector<Change> changes;
    for (size_t i = 0; i < before.size(); ++i)
        if (!newIndex.contains(before[i].objectId()))
            changes.push_back({ChangeType::remove, before[i], static_cast<int>(i), std::nullopt});

    // Objects in both lists, in their new order, with their old positions; the longest run of rising old
    // positions stays put, the others moved.
    std::vector<std::pair<int, int>> kept; // old index, new index
    for (size_t j = 0; j < after.size(); ++j) {
        const auto found = oldIndex.constFind(after[j].objectId());
        if (found == oldIndex.cend())
            changes.push_back({ChangeType::insert, after[j], std::nullopt, static_cast<int>(j)});
        else
            kept.emplace_back(*found, static_cast<int>(j));
    }
    // With A B C D becoming D A B C, the old positions in kept are 3, 0, 1, 2. The longest rising
    // run is 0, 1, 2, so only D is reported as moved, from 3 to 0.
    std::vector<int> tails; // tails[k]: index into kept ending the best run of length k + 1
    std::vector<int> previous(kept.size(), -1);
    for (size_t k = 0; k < kept.size(); ++k) {
        // The old positions that tails points to rise from front to back, which the binary search
        // needs. Replacing an entry with a smaller ending leaves more room for the run to grow.
        const auto position = std::lower_bound(tails.begin(), tails.end(), kept[k].first, [&](int t, int value) {
            return kept[static_cast<size_t>(t)].first < value;
        });
        if (position != tails.begin())
            previous[k] = *(position - 1);
        if (position == tails.end())
            tails.push_back(static_cast<int>(k));
        else
            *position = static_cast<int>(k);
    }
    std::vector<bool> stays(kept.size(), false);
    // The last tail ends the longest run; following previous back from it marks every member, and
    // -1 ends the walk.
    for (int k = tails.empty() ? -1 : tails.back(); k >= 0; k = previous[static_cast<size_t>(k)])
        stays[static_cast<size_t>(k)] = true;
    for (size_t k = 0; k < kept.size(); ++k)
        if (!stays[k])
            changes.push_back(
                {ChangeType::move, after[static_cast<size_t>(kept[k].second)], kept[k].first, kept[k].second});
    // Only objects that stayed put are compared: a moved object gets no separate update, since its
    // move already carries the new values.
    for (size_t k = 0; k < kept.size(); ++k) {
        const auto [from, to] = kept[k];
        if (stays[k] && !(before[static_cast<size_t>(from)] == after[static_cast<size_t>(to)]))
            changes.push_back({ChangeType::update, after[static_cast<size_t>(to)], from, to});
    }
    return changes;
}

} // namespace Platform
