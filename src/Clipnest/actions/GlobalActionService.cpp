// SPDX-License-Identifier: GPL-3.0-or-later
#include "GlobalActionService.h"

#include "Clipnest/model/Store.h"

#include <QPointer>

namespace Clipnest
{

// Turns one key press into one of two signals, chosen by the settings; the receivers do the actual
// copying or pasting. Both branches of `run` end in `onMainQueue`, which emits the signal and then
// calls `done`.
GlobalActionService::GlobalActionService(Store& settings, QObject* parent) : QObject(parent), m_settings(settings) {}

GlobalActionService::~GlobalActionService() = default;

void GlobalActionService::run(std::function<void()> done)
{
    // The setting is read when this task runs, not when `run` is called.
    m_queue.async([this, done = std::move(done)]() mutable {
        if (m_settings.preference().globalActionContext() == Preference::GlobalActionContext::queue)
            onMainQueue([this] { emit pasteFromStackRequested(); }, std::move(done));
        else
            runInSideWindow(std::move(done));
    });
}

void GlobalActionService::runInSideWindow(std::function<void()> done)
{
    // Coming from `run`, this is a second task, queued behind those already waiting.
    m_queue.async([this, done = std::move(done)]() mutable {
        // Captured by value, so a later settings change doesn't alter this request.
        const auto action = m_settings.preference().globalActionTo();
        onMainQueue([this, action] { emit sideWindowActionRequested(action); }, std::move(done));
    });
}

void GlobalActionService::onMainQueue(std::function<void()> action, std::function<void()> done)
{
    // `action` may use this object: it runs only while the guard holds.
    QPointer<GlobalActionService> guard(this);
    Platform::DispatchQueue::main().async([guard, action = std::move(action), done = std::move(done)] {
        if (!guard)
            return;
        if (action)
            action();
        if (done)
            done();
    });
}

} // namespace Clipnest
