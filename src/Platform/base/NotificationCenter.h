// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/base/ServiceSlot.h"

#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

class QObject;

namespace Platform
{

class DispatchQueue;

struct Notification
{
    QString name;
    QVariantMap userInfo;
};

/// Posts named notifications to the observers of that name, each on the queue it chose (or at once on the
/// posting thread when it chose none). Safe to use from any thread.
class NotificationCenter : public ServiceSlot<NotificationCenter>
{
public:
    using Handler = std::function<void(const Notification&)>;

    /// Ends an observation when destroyed or reset.
    class Observation
    {
    public:
        Observation() = default;
        Observation(Observation&&) noexcept = default;
        Observation& operator=(Observation&&) noexcept = default;
        ~Observation();
        void reset();
        bool isActive() const { return static_cast<bool>(m_state); }

    private:
        friend class NotificationCenter;
        struct State;
        std::shared_ptr<State> m_state;
    };

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    /// The process-wide center, the one the composition root installed.
    static NotificationCenter& defaultCenter() { return shared(); }

    /// Observes `name` until the returned observation ends, or until `context` (when given) is destroyed.
    [[nodiscard]] Observation addObserver(const QString& name, DispatchQueue* queue, Handler handler,
                                          QObject* context = nullptr);
    void post(const QString& name, const QVariantMap& userInfo = {});

private:
    struct Impl;
    std::shared_ptr<Impl> m_impl;
};

} // namespace Platform
