// SPDX-License-Identifier: GPL-3.0-or-later
#include "NotificationCenter.h"

#include "Platform/base/DispatchQueue.h"

#include <QObject>
#include <QPointer>

#include <atomic>
#include <mutex>
#include <vector>

namespace Platform
{

// Delivers posted notifications to observers registered under the same name. The center holds
// observer states only weakly; the Observation returned by addObserver() keeps its state alive.
// post() collects matching states under the mutex but calls or queues handlers after releasing it,
// so a handler may itself post or add observers. The queue is a plain pointer and must outlive the
// observation that uses it.
struct NotificationCenter::Observation::State
{
    QString name;
    DispatchQueue* queue = nullptr;
    Handler handler;
    bool hasContext = false;
    QPointer<QObject> context;
    std::atomic_bool active{true};
};

struct NotificationCenter::Impl
{
    std::mutex mutex;
    std::vector<std::weak_ptr<Observation::State>> observers;
};

NotificationCenter::Observation::~Observation()
{
    reset();
}

void NotificationCenter::Observation::reset()
{
    // Deliveries already queued hold their own reference to the state, so dropping ours would not
    // stop them; the flag does. A handler that is already running is not waited for.
    if (m_state)
        m_state->active = false;
    m_state.reset();
}

NotificationCenter::NotificationCenter() : m_impl(std::make_shared<Impl>()) {}

NotificationCenter::~NotificationCenter() = default;

NotificationCenter::Observation NotificationCenter::addObserver(const QString& name, DispatchQueue* queue,
                                                                Handler handler, QObject* context)
{
    auto state = std::make_shared<Observation::State>();
    state->name = name;
    state->queue = queue;
    state->handler = std::move(handler);
    // A null QPointer looks the same whether no context was given or it has since been destroyed;
    // this flag tells the two apart at delivery.
    state->hasContext = context != nullptr;
    state->context = context;
    {
        std::lock_guard lock(m_impl->mutex);
        std::erase_if(m_impl->observers, [](const auto& weak) { return weak.expired(); });
        m_impl->observers.push_back(state);
    }
    Observation observation;
    observation.m_state = std::move(state);
    return observation;
}

void NotificationCenter::post(const QString& name, const QVariantMap& userInfo)
{
    std::vector<std::shared_ptr<Observation::State>> targets;
    {
        std::lock_guard lock(m_impl->mutex);
        for (const auto& weak : m_impl->observers) {
            if (auto state = weak.lock(); state && state->name == name)
                targets.push_back(std::move(state));
        }
    }
    const Notification notification{name, userInfo};
    for (auto& state : targets) {
        auto deliver = [state, notification] {
            // Tested when the delivery runs, not when it is posted, because the observation may
            // end while the notification waits in a queue.
            if (!state->active || (state->hasContext && !state->context))
                return;
            state->handler(notification);
        };
        if (state->queue)
            state->queue->async(std::move(deliver));
        else
            deliver();
    }
}

} // namespace Platform
