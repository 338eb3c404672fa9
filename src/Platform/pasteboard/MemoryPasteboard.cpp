// SPDX-License-Identifier: GPL-3.0-or-later
#include "MemoryPasteboard.h"

#include <mutex>

namespace Platform
{

struct MemoryPasteboard::Impl
{
    mutable std::mutex mutex;
    qint64 changeCount = 0;
    QList<PasteboardItem> items;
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
    std::lock_guard lock(m_impl->mutex);
    m_impl->items = std::move(items);
    ++m_impl->changeCount;
}

} // namespace Platform
