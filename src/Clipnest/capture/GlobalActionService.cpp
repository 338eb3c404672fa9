// SPDX-License-Identifier: GPL-3.0-or-later
#include "GlobalActionService.h"

#include <QPointer>

namespace Clipnest
{

// Runs the global action in two steps: the choice between paste stack and side window is made on
// the service's own queue, the chosen action on the main queue. `runInSideWindow` skips the choice
// but takes the same two hops.
GlobalActionService::GlobalActionService(Collaborators collaborators, QObject* parent)
    : QObject(parent), m_collaborators(std::move(collaborators))
{}

GlobalActionService::~GlobalActionService() = default;

void GlobalActionService::run(std::function<void()> done)
{
    m_queue.async([this, done = std::move(done)]() mutable {
        if (m_collaborators.worksOnPasteStack())
            onMainQueue(&Collaborators::pasteNextFromStack, std::move(done));
        else
            onMainQueue(&Collaborators::actOnSideWindowSelection, std::move(done));
    });
}

void GlobalActionService::runInSideWindow(std::function<void()> done)
{
    m_queue.async([this, done = std::move(done)]() mutable {
        onMainQueue(&Collaborators::actOnSideWindowSelection, std::move(done));
    });
}

void GlobalActionService::onMainQueue(std::function<void()> Collaborators::*action, std::function<void()> done)
{
    QPointer<GlobalActionService> guard(this);
    // The member pointer is resolved only after the guard check; if the service is gone by then,
    // neither the action nor `done` runs.
    Platform::DispatchQueue::main().async([guard, action, done = std::move(done)] {
        if (!guard)
            return;
        (guard->m_collaborators.*action)();
        if (done)
            done();
    });
}

} // namespace Clipnest
