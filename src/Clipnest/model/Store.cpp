// SPDX-License-Identifier: GPL-3.0-or-later
#include "Store.h"

#include <atomic>

namespace Clipnest
{

// Keeps one settings record behind a mutex, copied out on reads and replaced whole on writes.
Store::Store(QObject* parent) : QObject(parent)
{
    qRegisterMetaType<Clipnest::Preference>();
}

Preference Store::preference() const
{
    const std::lock_guard lock(m_mutex);
    return m_preference;
}

void Store::setPreference(Preference preference)
{
    {
        const std::lock_guard lock(m_mutex);
        m_preference = preference;
    }
    // Emitted after the lock is released, because a directly connected slot may call preference(),
    // which locks the same non-recursive mutex.
    emit preferenceChanged(preference);
}

void Store::update(const std::function<void(Preference&)>& change)
{
    Preference preference = this->preference();
    change(preference);
    setPreference(std::move(preference));
}

} // namespace Clipnest
