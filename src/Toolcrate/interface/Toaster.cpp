// SPDX-License-Identifier: GPL-3.0-or-later
#include "Toaster.h"

#include <QPointer>

namespace Toolcrate
{

Toaster::Toaster(QObject* parent) : QObject(parent)
{
    // Restarting a single-shot timer is the debounce: only the last show's delay counts.
    m_hideTimer.setSingleShot(true);
    m_hideTimer.setTimerType(Qt::PreciseTimer);
    m_hideTimer.setInterval(hideDelay);
    connect(&m_hideTimer, &QTimer::timeout, this, [this] { setToast(std::nullopt); });
}

Toaster& Toaster::shared()
{
    // Lives until the process ends, like every process-wide service; never destroyed after the event loop.
    static Toaster* instance = new Toaster;
    return *instance;
}

void Toaster::show(const Toast& toast)
{
    QMetaObject::invokeMethod(
        this, [this, toast] { setToast(toast); }, Qt::QueuedConnection);
    m_hideTimer.start();
}

void Toaster::setToast(std::optional<Toast> toast)
{
    if (m_toast == toast)
        return;
    m_toast = std::move(toast);
    emit toastChanged();
}

} // namespace Toolcrate
