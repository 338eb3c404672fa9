// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/base/ServiceSlot.h"
#include "Platform/pasteboard/EncodedImage.h"
#include "Platform/pasteboard/PasteboardItem.h"

#include <QImage>
#include <QList>

#include <functional>
#include <mutex>

namespace Platform
{

/// The general pasteboard as its callers see it: a change count that rises with every new owner, and the items
/// of the current contents. Reads run on the caller's thread and never block longer than the backend's time
/// limit, so they may run on a poll queue. Backends: `X11Pasteboard` (the CLIPBOARD selection) and
/// `MemoryPasteboard` (tests).
class Pasteboard : public ServiceSlot<Pasteboard>
{
public:
    virtual ~Pasteboard();

    /// The general pasteboard, the one the composition root installed. Any thread.
    static Pasteboard& general() { return shared(); }
    /// A pasteboard that never has contents, for where there is no display.
    static std::unique_ptr<Pasteboard> empty();

    /// What the change handler is told.
    struct Change
    {
        qint64 changeCount = 0;
        /// The owner went away without a successor: the contents are gone with it.
        bool ownerGone = false;
        /// It went because its window or its program closed, not because someone cleared the contents.
        bool ownerLeft = false;
    };
    using ChangeHandler = std::function<void(const Change&)>;

    /// The most one type of a copy may hold, unless the user's settings say otherwise.
    static constexpr qint64 defaultItemSizeLimit = 32 * 1024 * 1024;

    virtual qint64 changeCount() const = 0;
    /// Called soon after each change of owner, on a thread of the backend's; replaces the handler set before,
    /// and an empty one stops the calls. The handler must return quickly.
    void setChangeHandler(ChangeHandler handler);
    /// The display window that owns the current contents, which the workspace can name the application of; 0
    /// when the backend cannot tell.
    virtual quint32 ownerWindow() const { return 0; }
    /// Data of another program beyond `bytes` is not read: its type of the copy reads none, with a warning.
    /// Backends whose data is in memory already need no limit.
    virtual void setItemSizeLimit(qint64 bytes) { Q_UNUSED(bytes) }
    /// Tells the desktop that this program keeps the clipboard's contents when their owner leaves, as
    /// clipboard managers do; a program leaving then asks it to save them first. Backends without such a
    /// convention do nothing.
    virtual void announceClipboardManager() {}
    /// Writes `items` as `write` does, but only while the contents are still those of `changeCount` and nobody
    /// owns them: it brings back what a leaving owner held without replacing what a newer owner offers. True
    /// when written. Main thread.
    virtual bool takeOver(QList<PasteboardItem> items, qint64 changeCount);
    /// The items of the current contents; empty when there is no owner or it does not answer.
    virtual QList<PasteboardItem> items() = 0;
    /// The items and the change count they belong to, which may be newer than the count read before.
    struct Contents
    {
        qint64 changeCount = 0;
        QList<PasteboardItem> items;
    };
    virtual Contents contents() { return {changeCount(), items()}; }
    /// Replaces the whole contents with `items` in one step, so readers never see the old and the new mixed nor
    /// an empty pasteboard between them. An item's data is asked for only when a reader wants it, possibly long
    /// after the call; the items must answer from memory. Main thread.
    virtual void write(QList<PasteboardItem> items) = 0;
    /// Adds one item after those the program wrote last, without clearing them; over another owner's contents,
    /// which cannot be carried over once that owner has gone, the item stands alone. Main thread.
    virtual void writeObject(PasteboardItem item) = 0;
    /// Leaves the pasteboard with no owner and so no items, whoever held it; nothing of this program is written
    /// in its place. False when that could not be done. Any thread.
    virtual bool clearContents() = 0;

    /// The first item's file URL; none when it has none or it is no URL.
    std::optional<QUrl> fileUrl();
    /// The URL of every item (its file URL, else its "public.url"); empty when there is none, or when one of
    /// them is not a URL.
    QList<QUrl> readUrls();
    /// The first item's plain text.
    std::optional<QString> plainText();

    /// Every image an item of the current contents holds, decoded within the image reader's allocation limit,
    /// in item order; an item whose image data does not decode gives none.
    QList<QImage> readImages();
    /// The same pictures from their headers only, left encoded: an item's first image data whose header reads.
    QList<EncodedImage> readEncodedImages();

protected:
    Pasteboard();
    /// Hands `change` to the change handler, if one is set.
    void notifyChanged(const Change& change);

private:
    std::mutex m_handlerMutex;
    ChangeHandler m_changeHandler;
};

} // namespace Platform
