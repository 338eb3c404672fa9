// SPDX-License-Identifier: GPL-3.0-or-later
#include "FixQuitService.h"

#include "Platform/base/DispatchQueue.h"

#include <QPointer>
#include <QTimer>

namespace Clipnest
{

// Turns named workspace notifications into a flag that holds for a limited time. Observers run on
// the main queue and raise the flag, and a single-shot timer lowers it after the window.
FixQuitService::FixQuitService(Platform::NotificationCenter& workspace, std::chrono::milliseconds window,
                               QObject* parent)
    : QObject(parent), m_workspace(workspace), m_window(window)
{}

FixQuitService::~FixQuitService() = default;

void FixQuitService::observe(const QString& name)
{
    // A delivery that reaches the main queue after this object is destroyed finds the guard null
    // and does nothing.
    m_observers.push_back(m_workspace.addObserver(
        name, &Platform::DispatchQueue::main(),
        [guard = QPointer(this)](const Platform::Notification&) {
            if (guard)
                guard->markPowerOff();
        },
        this));
}

void FixQuitService::markPowerOff()
{
    m_willPowerOff = true;
    QTimer::singleShot(m_window, this, [this] { m_willPowerOff = false; });
}

} // namespace Clipnest
