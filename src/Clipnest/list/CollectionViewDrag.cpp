// SPDX-License-Identifier: GPL-3.0-or-later
// Dragging clips out of a clip list, and dropping on it: the list's own clips are reordered, anything else
// is stored as new clips.
#include "CollectionViewController.h"

#include "Clipnest/capture/ClipboardManager.h"
#include "Clipnest/capture/Detection.h"
#include "Clipnest/capture/FrontmostService.h"
#include "Clipnest/enrichment/BookmarkService.h"
#include "Clipnest/enrichment/ImageService.h"
#include "Clipnest/list/ClipActions.h"
#include "Clipnest/list/ClipListModel.h"
#include "Clipnest/list/ClipListServices.h"
#include "Clipnest/list/ClipListState.h"
#include "Clipnest/model/ClipboardApp.h"
#include "Clipnest/model/Database.h"
#include "Clipnest/model/StoredClip.h"
#include "Clipnest/paste/CopyService.h"
#include "Platform/pasteboard/PasteboardMimeData.h"
#include "Platform/store/Context.h"

#include <QFileInfo>
#include <QTimer>

#include <algorithm>

namespace Clipnest
{

using Platform::PasteboardItem;
using Platform::PasteboardType;

namespace
{

PasteboardItem fileItem(const QUrl& url)
{
    return PasteboardItem::withData({{PasteboardType::fileUrl(), url.toEncoded()}});
}

// Looks at the disk at the time of the call, so the same URL can pass in `beginDrag` and fail in
// `removeMovedClips`; that difference is how a moved file is noticed. A URL that isn't local
// counts as missing.
bool fileExists(const QUrl& url)
{
    return url.isLocalFile() && QFileInfo::exists(url.toLocalFile());
}

// Without the bookmark service the result is empty: `pasteboardWriter` then falls back to the copy
// service, and `fileDraggingItems` adds nothing.
QList<QUrl> accessFiles(const ClipListServices& services, const QList<QUrl>& urls)
{
    BookmarkService* bookmarks = ClipListServices::available(services.bookmarks, "file access");
    return bookmarks ? bookmarks->access(urls) : QList<QUrl>{};
}

/// A list state gone mid-drag leaves the drag without the program's services.
const ClipListServices& servicesOf(const ClipListState* holder)
{
    return holder ? holder->services() : ClipListServices::none();
}

} // namespace

// Fills two records that last until `scheduleMovedClipsCheck`: `m_dragIndexPaths`, which tells a
// drop that the list's own clips are under way, and `m_draggedClips`, with the files to look for
// afterwards. The result can be longer than `rows`, because a clip of several files gives its own
// item and then one for each file the bookmark service returns.
QList<PasteboardItem> CollectionViewController::beginDrag(std::vector<int> rows)
{
    // Rows given as {5, 2} become {2, 5}, so `acceptDrop` hands the clips to `reorder` in list
    // order.
    std::ranges::sort(rows);
    m_dragIndexPaths = rows;
    m_draggedClips.clear();
    QList<PasteboardItem> items;
    for (int row : rows) {
        const ClipboardItem* item = m_model.item(row);
        if (!item)
            continue;
        DraggedClip dragged{*item, {}};
        std::optional<PasteboardItem> writer = pasteboardWriter(*item, dragged);
        if (!writer)
            continue;
        items.append(*writer);
        if (const auto* files = item->itemContent.as<ItemContent::MultipleFiles>())
            items.append(fileDraggingItems(files->urls, dragged));
        m_draggedClips.push_back(std::move(dragged));
    }
    return items;
}

// Tries the clip's own file, then the stored picture, then what the copy service makes of the
// clip. `dragged.files` gains a file only if it exists now, because one already missing would
// later look as if the drag had moved it.
std::optional<PasteboardItem> CollectionViewController::pasteboardWriter(const ClipboardItem& item,
                                                                         DraggedClip& dragged)
{
    // A file goes as the file itself, so that a file manager can copy or move it.
    const ClipListServices& services = servicesOf(m_holder);
    if (const auto* file = item.itemContent.as<ItemContent::File>()) {
        if (const QList<QUrl> resolved = accessFiles(services, {file->url}); !resolved.isEmpty()) {
            if (fileExists(resolved.first()))
                dragged.files.append(resolved.first());
            return fileItem(resolved.first());
        }
    }
    const auto* image = item.itemContent.as<ItemContent::Image>();
    if (ImageService* images = image ? ClipListServices::available(services.images, "image") : nullptr) {
        if (const std::optional<QUrl> url = images->imageFileUrl(*image); url && fileExists(*url)) {
            dragged.files.append(*url);
            return fileItem(*url);
        }
    }
    CopyService* copy = ClipListServices::available(services.copy, "clipboard writing");
    if (!copy)
        return std::nullopt;
    return copy->dragPasteboardItem(item);
}

QList<PasteboardItem> CollectionViewController::fileDraggingItems(const QList<QUrl>& urls, DraggedClip& dragged)
{
    QList<PasteboardItem> items;
    for (const QUrl& url : accessFiles(servicesOf(m_holder), urls)) {
        if (fileExists(url))
            dragged.files.append(url);
        items.append(fileItem(url));
    }
    return items;
}

std::vector<ClipboardItem> CollectionViewController::draggedItems(const std::vector<int>& rows) const
{
    std::vector<ClipboardItem> items;
    for (int row : rows) {
        if (const ClipboardItem* item = m_model.item(row))
            items.push_back(*item);
    }
    return items;
}

// Ends the drag. Both records are emptied before the action is looked at, so a cancelled drag
// leaves no rows behind that could make `dropAction` take a later one for a reorder.
void CollectionViewController::scheduleMovedClipsCheck(Qt::DropAction action)
{
    m_dragIndexPaths.clear();
    std::vector<DraggedClip> clips = std::exchange(m_draggedClips, {});
    // A copy, a cancelled drag or a drop that took nothing leaves every file where it was; a locked clip is
    // never deleted by a drag.
    if (action != Qt::MoveAction)
        return;
    // Clips without a tracked file, such as plain text, have nothing whose absence could show a
    // move. A reorder within the list can end as a move too, but it leaves the files on disk, so
    // the later check keeps those clips.
    std::erase_if(clips, [](const DraggedClip& clip) { return clip.files.isEmpty() || clip.item.locked; });
    if (clips.empty())
        return;
    // With `this` as its context, the timer does nothing once the controller is destroyed.
    QTimer::singleShot(movedClipsCheckDelay, this,
                       [this, clips = std::move(clips)]() mutable { removeMovedClips(std::move(clips)); });
}

void CollectionViewController::removeMovedClips(std::vector<DraggedClip> clips)
{
    // The list state may have gone during the delay.
    if (!m_holder)
        return;
    Database& database = m_holder->database();
    const std::shared_ptr<Platform::Context> context = database.backgroundContext();
    if (!context)
        return;
    // Disk and store are read on the context's queue. The block holds the context weakly, so
    // waiting there doesn't keep it alive, and it returns early once the context has gone.
    context->queue().async([weak = std::weak_ptr(context), &database, clips = std::move(clips)] {
        const auto alive = weak.lock();
        if (!alive)
            return;
        std::vector<ClipboardItem> gone;
        for (const DraggedClip& clip : clips) {
            if (!clip.item.objectId || std::ranges::all_of(clip.files, fileExists))
                continue;
            // Locked meanwhile: the store's own value decides.
            const auto object = alive->existingObject(*clip.item.objectId);
            if (object && !StoredClip::fromObject(*object).locked)
                gone.push_back(clip.item);
        }
        if (!gone.empty())
            database.performAndSave([&] { database.deleteClipboardItems(gone, *alive, true); });
    });
}

// Uses the same test as `handleDrop` to tell a reorder from outside content. With rows {2, 5}
// dragged and moving possible, row 3 gives a move if it has a clip, while row 5 is ignored; no row
// at all is still accepted.
Qt::DropAction CollectionViewController::dropAction(bool fromThisList, std::optional<int> row,
                                                    Qt::DropActions possible) const
{
    if (fromThisList && !m_dragIndexPaths.empty()) {
        const bool onOtherClip =
            !row || (m_model.item(*row) && std::ranges::find(m_dragIndexPaths, *row) == m_dragIndexPaths.end());
        return onOtherClip && possible.testFlag(Qt::MoveAction) ? Qt::MoveAction : Qt::IgnoreAction;
    }
    // Content from elsewhere is only ever copied: moving it in would let the other side delete its original.
    return possible.testFlag(Qt::CopyAction) ? Qt::CopyAction : Qt::IgnoreAction;
}

bool CollectionViewController::handleDrop(const QMimeData& mimeData, bool fromThisList, int row)
{
    if (fromThisList && !m_dragIndexPaths.empty())
        return acceptDrop(row);
    return acceptOutsideDrop(Platform::PasteboardMimeData::itemsOf(mimeData));
}

// Checks the row again, since `dropAction` also agrees when it is given none. A dragged clip can't
// be the target of its own reorder.
bool CollectionViewController::acceptDrop(int row)
{
    const ClipboardItem* target = m_model.item(row);
    if (!m_holder || !target || std::ranges::find(m_dragIndexPaths, row) != m_dragIndexPaths.end())
        return false;
    m_holder->actions().reorder(draggedItems(m_dragIndexPaths), *target);
    m_previousSelection = {row};
    m_previousCurrent = row;
    return true;
}

bool CollectionViewController::acceptOutsideDrop(const QList<PasteboardItem>& items)
{
    if (items.isEmpty())
        return false;
    const ClipListServices& services = servicesOf(m_holder);
    ClipboardManager* capture = ClipListServices::available(services.clipboard, "capture");
    if (!capture)
        return false;
    ClipboardManager& manager = *capture;
    // The same rules as a copy: among others, a drag of this program's own clips carries its marker.
    if (!manager.isPasteboardAllowed(items))
        return false;
    std::vector<Detection> detections;
    // Several files are tried first, so that they are stored as one detection; otherwise the
    // manager's own detection decides.
    if (std::optional<QList<QUrl>> urls = Detection::multipleFileUrls(items))
        detections.push_back(Detection::multipleFiles(std::move(*urls)));
    else
        detections = manager.detections(items);
    if (detections.empty())
        return false;
    // The clips are credited to the application in front at the drop, or to this program when that
    // isn't known.
    FrontmostService* frontmost = ClipListServices::available(services.frontmost, "frontmost window");
    const std::optional<ClipboardApp> app = frontmost ? frontmost->currentApp() : std::nullopt;
    manager.save(std::move(detections), std::nullopt, std::nullopt, app.value_or(ClipboardApp::ownApp()));
    return true;
}

void CollectionViewController::setDropHovering(bool hovers)
{
    if (m_holder)
        m_holder->dropState().setDrop(hovers);
}

} // namespace Clipnest
