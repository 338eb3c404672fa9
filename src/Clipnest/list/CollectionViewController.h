// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/ListController.h"

#include <QPointer>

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
class CollectionViewController : public ListController
{
    Q_OBJECT

public:
    CollectionViewController(ItemsHolder* holder, QListView& view, ClipListModel& model, QObject* parent = nullptr);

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
    void closePopover() override;

private:
    void restoreSelection();
    std::vector<int> selectedRows() const;
    int selectedRow() const;

    QPointer<ItemsHolder> m_holder;
    QListView& m_view;
    ClipListModel& m_model;
    std::vector<int> m_previousSelection;
    int m_previousCurrent = -1;
};

} // namespace Clipnest
