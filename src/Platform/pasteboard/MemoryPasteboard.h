// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/pasteboard/Pasteboard.h"

#include <memory>

namespace Platform
{

/// An in-memory pasteboard for unit tests: `setItems` replaces the contents and raises the change count, as a
/// new owner would. Safe to use from any thread.
class MemoryPasteboard final : public Pasteboard
{
public:
    MemoryPasteboard();
    ~MemoryPasteboard() override;

    qint64 changeCount() const override;
    QList<PasteboardItem> items() override;
    void write(QList<PasteboardItem> items) override;
    void writeObject(PasteboardItem item) override;
    bool clearContents() override;

    void setItems(QList<PasteboardItem> items);
    quint32 ownerWindow() const override;
    void setOwnerWindow(quint32 window);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Platform
