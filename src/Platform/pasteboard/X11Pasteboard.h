// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/pasteboard/Pasteboard.h"

#include <chrono>
#include <memory>

namespace Platform
{

/// The X11 CLIPBOARD selection as a pasteboard. It keeps two xcb connections of its own: a watcher thread raises
/// the change count on every selection-owner event (XFixes), and reads run on the caller's thread. Each answer
/// (and each chunk of an incremental one) must come within the time limit, and a whole read within the transfer
/// limit; a read stops when a new owner comes, and an answer beyond the item size limit is skipped. A read that
/// runs out of time marks the whole snapshot stalled, so a stopped owner costs one time limit, not one per
/// target. Items are snapshots: once the change count has moved on, their unread data answers none. While this
/// program owns the selection, its contents are the items it wrote, answered from memory on any thread.
class X11Pasteboard final : public Pasteboard
{
public:
    static constexpr std::chrono::milliseconds defaultTimeLimit{1000};
    static constexpr std::chrono::milliseconds defaultTransferLimit{5000};

    /// Opens the display named by DISPLAY; null when there is none.
    static std::unique_ptr<X11Pasteboard> open(std::chrono::milliseconds timeLimit = defaultTimeLimit,
                                               std::chrono::milliseconds transferLimit = defaultTransferLimit);
    ~X11Pasteboard() override;

    qint64 changeCount() const override;
    quint32 ownerWindow() const override;
    void setItemSizeLimit(qint64 bytes) override;
    /// Owns CLIPBOARD_MANAGER (unless another program does) and answers SAVE_TARGETS at once: every copy is
    /// read as it comes, so a leaving owner's contents are already kept.
    void announceClipboardManager() override;
    QList<PasteboardItem> items() override;
    Contents contents() override;
    /// Takes CLIPBOARD and the primary selection through Qt's own connection with a `PasteboardMimeData` over `items`;
    /// needs the QGuiApplication's clipboard.
    void write(QList<PasteboardItem> items) override;
    /// Checks the owner with the server just before writing, so a new owner whose event is still on its way is
    /// not replaced.
    bool takeOver(QList<PasteboardItem> items, qint64 changeCount) override;
    void writeObject(PasteboardItem item) override;
    /// Sets CLIPBOARD's owner to none on the reader's connection, so any owner, this program's too, lets go.
    bool clearContents() override;

    struct Impl;

private:
    explicit X11Pasteboard(std::shared_ptr<Impl> impl);

    // Shared with the items handed out, which may outlive the pasteboard and then read nothing.
    std::shared_ptr<Impl> m_impl;
};

} // namespace Platform
