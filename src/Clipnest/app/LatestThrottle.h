// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

namespace Clipnest
{

/// Delivers the first value at once, then at most one value per `timeFrame`: the latest one that came in
/// meanwhile, at the end of the frame. Main thread.
template <typename T> class LatestThrottle
{
public:
    LatestThrottle(std::chrono::milliseconds timeFrame, std::function<void(const T&)> deliver)
        : m_deliver(std::move(deliver))
    {
        m_timer.setSingleShot(true);
        m_timer.setInterval(timeFrame);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            if (!m_pending)
                return;
            T value = std::move(*m_pending);
            m_pending.reset();
            m_timer.start();
            m_deliver(value);
        });
    }

    void send(T value)
    {
        if (m_timer.isActive()) {
            m_pending = std::move(value);
            return;
        }
        m_timer.start();
        m_deliver(value);
    }

private:
    QTimer m_timer;
    std::optional<T> m_pending;
    std::function<void(const T&)> m_deliver;
};

} // namespace Clipnest
