// SPDX-License-Identifier: GPL-3.0-or-later
#include "Toaster.h"

#include "Platform/base/DispatchQueue.h"

#include <QPointer>

namespace Toolcrate
{

Toaster::Toaster(QObject* parent) : QObject(parent), m_debouncer(hideDelay, Platform::DispatchQueue::main()) {}

void Toaster::show(const Toast& toast)
{
    QMetaObject::invokeMethod(
        this, [this, toast] { setToast(toast); }, Qt::QueuedConnection);
    // Only the last show's deadline counts; a toaster gone by then has nothing to hide.
    m_debouncer.run([self = QPointer(this)] {
        if (self)
            self->setToast(std::nullopt);
    });
}

void Toaster::setToast(std::optional<Toast> toast)
{
    if (m_toast == toast)
        return;
    m_toast = std::move(toast);
    emit toastChanged();
}

} // namespace Toolcrate
