// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/ListController.h"
#include "Clipnest/preview/PreviewServices.h"
#include "Platform/pasteboard/PasteboardItem.h"

#include <QList>
#include <QPointer>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

class QListView;
class QMimeData;

namespace Clipnest
{

class ClipListModel;
class ClipListState;
struct ClipboardItem;

/// Feeds one clip list from its list state and keeps the selection across publications. The selection is
/// kept by position, not by clip: a clip inserted at the top while the first clip is selected is the
/// selected one afterwards, and the clip that takes a deleted clip's place is selected in its stead.
/// The selection lives in the view alone. Main thread only.
class PreviewPopover;

class CollectionViewController : public ListController
{
    Q_OBJECT

public:
    CollectionViewController(ClipListState* holder, QListView& view, ClipListModel& model, PreviewServices previews,
                             QObject* parent = nullptr);
    ~CollectionViewController() override;

    /// Shows the holder's current clips, then puts the selection back.
    void apply();

    /// The clip the user means: the current row when it is selected, else the lowest selected row.
    std::optional<ClipboardItem> selectedItem() const override;
    /// Every selected clip in list order when `item` is one of them, else `item` alone.
    std::vector<ClipboardItem> selectedItems(const ClipboardItem& item) const override;
    void selectItem(int index) override;
    /// The row after the selected clip, wrapping from the last to the first.
    void selectNextItem() override;
    /// The row before the selected clip, stopping at the first.
    void selectPreviousItem() override;
    /// The row of `item` is selected after the next publication, whatever clip then stands there.
    void rememberSelection(const ClipboardItem& item) override;
    void deselectAll() override;
    /// Selects exactly the rows from `from` to `to`, both included, in list order; `to` becomes current.
    void selectRange(int from, int to);
    /// The preview beside the clip's cell, in `mode`; nothing when the clip is not in the list or its cell is
    /// scrolled out of view. An open preview changes its content in place, and follows the selection.
    void showPopover(const ClipboardItem& item, PopoverMode mode) override;
    bool isPopoverShown() const override;
    /// Closes the preview; the list has the keyboard again.
    void closePopover() override;
    /// Labels the first nine cells with the key that acts on them, or takes the labels away.
    void showCmdNumbers(bool shows) override;
    /// The preview window, once a preview was shown.
    PreviewPopover* popover() const { return m_popover.get(); }

    // Dragging clips out and dropping on the list.

    /// How long after a drag that ended in a move the list looks for the clips whose files went with it.
    static constexpr std::chrono::milliseconds movedClipsCheckDelay{500};
    /// A drag of `rows` starts and is the list's drag until it ends. The result is what it carries, row by
    /// row: each clip's writer (a file clip's file and an image clip's stored picture as files, any other
    /// clip as its pasteboard item), a several-files clip's files after it. A row whose clip carries nothing
    /// takes no part.
    QList<Platform::PasteboardItem> beginDrag(std::vector<int> rows);
    /// The rows of the list's drag in progress; empty when none.
    const std::vector<int>& dragIndexPaths() const { return m_dragIndexPaths; }
    /// The drag ended with `action`, and the list's drag is over. Only a move can have taken files away:
    /// `movedClipsCheckDelay` later, the unlocked clips whose files existed when the drag started and are now
    /// gone are deleted.
    void scheduleMovedClipsCheck(Qt::DropAction action);
    /// How a drag may drop here: the list's own drag moves its clips onto any other clip (`row`; none means
    /// anywhere in the list), and content from elsewhere is copied in. IgnoreAction where it may not drop.
    Qt::DropAction dropAction(bool fromThisList, std::optional<int> row, Qt::DropActions possible) const;
    /// A drop on `row` (-1 for none): the list's own drag is placed just above that clip; anything else is
    /// stored as new clips, as a copy would be. False when the drop is refused: on a dragged clip or no clip,
    /// content the capture rules keep out, or content that makes no clip.
    bool handleDrop(const QMimeData& mimeData, bool fromThisList, int row);
    /// A drag hovers the list, or no longer does.
    void setDropHovering(bool hovers);

private:
    /// A clip of the drag, as it was when the drag started: the files it put on the drag that existed then.
    struct DraggedClip
    {
        ClipboardItem item;
        QList<QUrl> files;
    };

    std::optional<Platform::PasteboardItem> pasteboardWriter(const ClipboardItem& item, DraggedClip& dragged);
    QList<Platform::PasteboardItem> fileDraggingItems(const QList<QUrl>& urls, DraggedClip& dragged);
    std::vector<ClipboardItem> draggedItems(const std::vector<int>& rows) const;
    bool acceptDrop(int row);
    bool acceptOutsideDrop(const QList<Platform::PasteboardItem>& items);
    void removeMovedClips(std::vector<DraggedClip> clips);

    void restoreSelection();
    std::vector<int> selectedRows() const;
    int selectedRow() const;

    QPointer<ClipListState> m_holder;
    QListView& m_view;
    ClipListModel& m_model;
    const PreviewServices m_previews;
    std::vector<int> m_previousSelection;
    int m_previousCurrent = -1;
    std::unique_ptr<PreviewPopover> m_popover;
    std::vector<int> m_dragIndexPaths;
    std::vector<DraggedClip> m_draggedClips;
};

} // namespace Clipnest
