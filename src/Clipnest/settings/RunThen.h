// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/base/DispatchQueue.h"

#include <QObject>
#include <QPointer>

namespace Clipnest
{

/// Runs `task` on `queue`, then `done(result)` on the main queue, unless `context` is gone by then: a pane
/// closed while its job runs drops the job's result.
template <typename Task, typename Done>
void runThen(Platform::DispatchQueue& queue, QObject* context, Task task, Done done)
{
    QPointer<QObject> guard(context);
    queue.async([guard, task = std::move(task), done = std::move(done)]() mutable {
        auto result = task();
        Platform::DispatchQueue::main().async(
            [guard, done = std::move(done), result = std::make_shared<decltype(result)>(std::move(result))]() mutable {
                if (guard)
                    done(std::move(*result));
            });
    });
}

} // namespace Clipnest
