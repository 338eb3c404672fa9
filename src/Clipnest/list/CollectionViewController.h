// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/ListController.h"

#include <QPointer>

#include <memory>
#include <optional>
#include <vector>

class QListView;

namespace Clipnest
{

class ClipListModel;
class ItemsHolder;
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
    CollectionViewController(ItemsHolder* holder, QListView& view, ClipListModel& model, QObject* parent = nullptr);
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

private:
    void restoreSelection();
    std::vector<int> selectedRows() const;
    int selectedRow() const;

    QPointer<ItemsHolder> m_holder;
    QListView& m_view;
    ClipListModel& m_model;
    std::vector<int> m_previousSelection;
    int m_previousCurrent = -1;
    std::unique_ptr<PreviewPopover> m_popover;
};

} // namespace Clipnest
