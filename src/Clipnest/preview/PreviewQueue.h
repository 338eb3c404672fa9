// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/base/DispatchQueue.h"

#include <QObject>
#include <QPointer>

namespace Clipnest::PreviewQueue
{

/// The queue the previews read and decode on: the services they ask make their callers wait, and the main
/// thread must not.
Platform::DispatchQueue& queue();

/// Runs `task` on the previews' queue, then `done(result)` on the main queue, unless `context` is gone by then.
template <typename Task, typename Done> void runThen(QObject* context, Task task, Done done)
{
    QPointer<QObject> guard(context);
    queue().async([guard, task = std::move(task), done = std::move(done)]() mutable {
        auto result = task();
        Platform::DispatchQueue::main().async([guard, done = std::move(done), result = std::move(result)]() mutable {
            if (guard)
                done(std::move(result));
        });
    });
}

} // namespace Clipnest::PreviewQueue
