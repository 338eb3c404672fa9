// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/Preference.h"
#include "Platform/base/ServiceSlot.h"

#include <QObject>

#include <functional>
#include <mutex>

namespace Clipnest
{

/// Holds the one current settings record and tells observers whenever it is assigned. Writes come from the
/// main thread; readers on any thread take a consistent copy, since the record is only ever replaced whole.
class Store : public QObject, public Platform::ServiceSlot<Store>
{
    Q_OBJECT

public:
    /// Starts with the built-in record.
    explicit Store(QObject* parent = nullptr);

    /// A copy of the current record; any thread.
    Preference preference() const;
    /// Replaces the record and emits `preferenceChanged`, also when the value is equal (observers drop repeats).
    void setPreference(Preference preference);
    /// Changes fields of a copy and stores it whole, as a settings pane's binding does.
    void update(const std::function<void(Preference&)>& change);

signals:
    void preferenceChanged(const Clipnest::Preference& preference);

private:
    mutable std::mutex m_mutex;
    Preference m_preference;
};

} // namespace Clipnest
