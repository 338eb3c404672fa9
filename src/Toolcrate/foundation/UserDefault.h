// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Toolcrate/foundation/UserDefaults.h"

#include <optional>
#include <utility>

namespace Toolcrate
{

/// One value kept under one key of a user-defaults store (the standard store unless another is given). The
/// default is written under the key at creation when the key holds nothing, and again whenever a read finds
/// nothing usable there, so the store always shows the value in effect. Never fails.
template <typename T> class UserDefault
{
public:
    UserDefault(T defaultValue, QString key, std::optional<UserDefaults> store = std::nullopt)
        : m_key(std::move(key)), m_defaultValue(std::move(defaultValue)),
          m_store(store ? std::move(*store) : UserDefaults::standard())
    {
        if (!m_store.object(m_key).isValid())
            m_store.set(m_key, DefaultsValue<T>::to(m_defaultValue));
    }

    /// The stored value when it is of type T; otherwise the default, which then replaces what was stored.
    T wrappedValue() const
    {
        if (auto stored = readDefault<T>(m_store, m_key))
            return std::move(*stored);
        m_store.set(m_key, DefaultsValue<T>::to(m_defaultValue));
        return m_defaultValue;
    }
    void setWrappedValue(const T& value) { m_store.set(m_key, DefaultsValue<T>::to(value)); }

    const QString& key() const { return m_key; }
    const T& defaultValue() const { return m_defaultValue; }
    const UserDefaults& store() const { return m_store; }

private:
    QString m_key;
    T m_defaultValue;
    UserDefaults m_store;
};

} // namespace Toolcrate
