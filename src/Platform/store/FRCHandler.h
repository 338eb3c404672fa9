// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/base/DispatchQueue.h"
#include "Platform/store/Context.h"
#include "Platform/store/FetchedResultsController.h"

#include <functional>
#include <memory>
#include <vector>

namespace Platform
{

/// Hands the whole current result of a fetch request to one callback, after every fetch and after every change
/// its controller reports. `T` is a stored entity struct with `entityName` and `fromObject`. `onUpdate` always
/// runs on the context's queue; `observe` and `update` are called from one thread. Made with `create`.
template <typename T> class FRCHandler : public std::enable_shared_from_this<FRCHandler<T>>
{
public:
    static std::shared_ptr<FRCHandler> create() { return std::shared_ptr<FRCHandler>(new FRCHandler); }

    std::function<void(const std::vector<T>&)> onUpdate;
    std::shared_ptr<FetchedResultsController> frc;
    /// A number the owner gives the request it fetches with, set on the context's queue (or before the first
    /// `observe`). While `onUpdate` runs, `deliveredGeneration` is the number of the request whose result it
    /// was handed, so an owner can tell a late result of an older request from the current one.
    quint64 generation = 0;
    quint64 deliveredGeneration = 0;

    /// Keeps the controller while the context stays the same (the request is then not applied), else makes one.
    void observe(const std::shared_ptr<Context>& context, const FetchRequest& request)
    {
        if (!frc || frc->context() != context) {
            frc = FetchedResultsController::create(context, request);
            frc->setChangeHandler([weak = this->weak_from_this()](const auto&) {
                if (const auto self = weak.lock())
                    self->contentChanged();
            });
        }
        refetch();
    }

    /// Copies the filter, order, limit, offset and text prefix of `request` into the controller's request and fetches.
    void update(const FetchRequest& request)
    {
        if (frc) {
            FetchRequest& own = frc->fetchRequest();
            own.predicate = request.predicate;
            own.sortDescriptors = request.sortDescriptors;
            own.fetchLimit = request.fetchLimit;
            own.fetchOffset = request.fetchOffset;
            own.textPrefix = request.textPrefix;
        }
        refetch();
    }

    /// Fetches and delivers the result; a failed fetch delivers nothing.
    void refetch()
    {
        if (!frc)
            return;
        const auto context = frc->context();
        if (!context)
            return;
        context->performAndWait([&] {
            if (frc->performFetch())
                deliver(frc->fetchedObjects().value_or(std::vector<ManagedObject>()));
        });
    }

private:
    FRCHandler() = default;

    void contentChanged()
    {
        if (!frc || !frc->fetchedObjects())
            return;
        const std::vector<ManagedObject>& objects = *frc->fetchedObjects();
        for (const ManagedObject& object : objects)
            if (object.objectId().entity != T::entityName)
                return;
        deliver(objects);
    }

    void deliver(const std::vector<ManagedObject>& objects)
    {
        const auto context = frc ? frc->context() : nullptr;
        if (!context)
            return;
        std::vector<T> records;
        records.reserve(objects.size());
        for (const ManagedObject& object : objects)
            records.push_back(T::fromObject(object));
        context->perform([weak = this->weak_from_this(), records = std::move(records), fetched = generation] {
            if (const auto self = weak.lock(); self && self->onUpdate) {
                self->deliveredGeneration = fetched;
                self->onUpdate(records);
            }
        });
    }
};

} // namespace Platform
