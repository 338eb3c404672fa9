// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/base/ServiceSlot.h"
#include "Toolcrate/foundation/UserDefaults.h"

#include <QObject>

namespace Clipnest
{

/// How long the pointer rests at the screen edge before the side window opens, kept in the standard store.
/// Read at each pointer event, so a change counts at once. Written on the main thread.
class HotEdgeSettings : public QObject, public Platform::ServiceSlot<HotEdgeSettings>
{
    Q_OBJECT

public:
    static constexpr double defaultDelay = 0.2;

    explicit HotEdgeSettings(Toolcrate::UserDefaults store, QObject* parent = nullptr);

    /// Seconds, never below zero: a negative delay would fire before the pointer got there.
    double delay() const;
    void setDelay(double seconds);

signals:
    void delayChanged(double seconds);

private:
    Toolcrate::UserDefaults m_store;
};

} // namespace Clipnest
