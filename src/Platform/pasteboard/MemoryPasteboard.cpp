// SPDX-License-Identifier: GPL-3.0-or-later
#include "MemoryPasteboard.h"

#include <mutex>

namespace Platform
{

// Holds the contents, a change count and an owner window in memory, with one mutex guarding all
// three. Both write and clearContents go through setItems, which swaps the list, raises the count
// and then tells the change handler.
struct MemoryPasteboard::Impl
{
    mutable std::mutex mutex;
    qint64 changeCount = 0;
    QList<PasteboardItem> items;
    quint32 ownerWindow = 0;
};

MemoryPasteboard::MemoryPasteboard() : m_impl(std::make_unique<Impl>()) {}

MemoryPasteboard::~MemoryPasteboard() = default;

qint64 MemoryPasteboard::changeCount() const
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->changeCount;
}

QList<PasteboardItem> MemoryPasteboard::items()
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->items;
}

void MemoryPasteboard::write(QList<PasteboardItem> items)
{
    setItems(std::move(items));
}

void MemoryPasteboard::writeObject(PasteboardItem item)
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->items.append(std::move(item));
}

bool MemoryPasteboard::clearContents()
{
    setItems({});
    return true;
}

void MemoryPasteboard::setItems(QList<PasteboardItem> items)
{
    // The count is copied out under the lock, so the report names this change even when another
    // thread replaces the items before the handler runs.
    qint64 count = 0;
    {
        std::lock_guard lock(m_impl->mutex);
        m_impl->items = std::move(items);
        count = ++m_impl->changeCount;
    }
    // Called with the mutex released: a handler that asks for items or changeCount would otherwise
    // deadlock on it.
    notifyChanged({count, false});
}

} // namespace Platform

namespace Platform
{

quint32 MemoryPasteboard::ownerWindow() const
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->ownerWindow;
}

void MemoryPasteboard::setOwnerWindow(quint32 window)
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->ownerWindow = window;
}

} // namespace Platform
