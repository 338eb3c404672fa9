// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <mutex>
#include <optional>

/// Holds what one asynchronous call handed back, for a test on the main thread to wait for; the completion
/// may arrive on any thread.
template <typename T> class Outcome
{
public:
    void set(T value)
    {
        std::lock_guard lock(m_mutex);
        m_value = std::move(value);
    }
    bool isSet() const
    {
        std::lock_guard lock(m_mutex);
        return m_value.has_value();
    }
    T value() const
    {
        std::lock_guard lock(m_mutex);
        return *m_value;
    }

private:
    mutable std::mutex m_mutex;
    std::optional<T> m_value;
};
