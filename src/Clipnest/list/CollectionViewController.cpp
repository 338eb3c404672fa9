// SPDX-License-Identifier: GPL-3.0-or-later
#include "CollectionViewController.h"

#include "Clipnest/list/ClipCellDelegate.h"
#include "Clipnest/list/ClipInfo.h"
#include "Clipnest/list/ClipListModel.h"
#include "Clipnest/list/ClipListState.h"
#include "Clipnest/list/LayoutMetrics.h"
#include "Clipnest/list/PreviewPopover.h"
#include "Clipnest/model/ItemsLoader.h"
#include "Clipnest/preview/ItemDetailView.h"
#include "Clipnest/preview/ItemPlainView.h"
#include "Clipnest/preview/ItemVisualView.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>

#include <algorithm>

namespace Clipnest
{

// Turns publications of the list state into model contents and keeps the view's selection and
// preview in step with them. On each publication, apply notes the selected rows, hands the new
// clips to the model and has restoreSelection select the same rows again; rememberSelection can
// fix that row beforehand. The selection commands act on the view's selection model, and an open
// preview follows its current row. The list state is held weakly, so methods that need it check
// for it first.
CollectionViewController::CollectionViewController(ClipListState* holder, QListView& view, ClipListModel& model,
                                                   PreviewServices previews, QObject* parent)
    : ListController(parent), m_holder(holder), m_view(view), m_model(model), m_previews(previews)
{
    // The callback captures the database's address rather than the holder, so the database must
    // outlive the model's use of it.
    if (holder)
        m_model.setWholeText([database = &holder->database()](const ClipboardItem& item) {
            return ClipTextService::whole(*database, item);
        });
}

CollectionViewController::~CollectionViewController() = default;

void CollectionViewController::apply()
{
    // A selection remembered before the publication (a delete) wins over the live one.
    if (m_previousSelection.empty()) {
        // Read before setItems, because replacing the rows can drop the view's selection.
        m_previousSelection = selectedRows();
        m_previousCurrent = m_view.currentIndex().row();
    }
    // Static, so the empty list stands in for a holder that is gone without dangling.
    static const std::vector<ClipboardItem> none;
    m_model.setItems(m_holder ? m_holder->items() : none);
    restoreSelection();
}

void CollectionViewController::restoreSelection()
{
    QItemSelectionModel* selection = m_view.selectionModel();
    const int count = m_model.rowCount();
    // One row past the end rejects the whole remembered set: with rows 2 and 4 remembered and 4
    // clips left, 4 < 4 fails and neither is reselected.
    const bool fits = !m_previousSelection.empty() && m_holder &&
                      std::ranges::all_of(m_previousSelection, [count](int row) { return row < count; });
    if (fits) {
        QItemSelection rows;
        for (int row : m_previousSelection)
            rows.select(m_model.index(row), m_model.index(row));
        // After rememberSelection no current row is noted (-1), so the first remembered row
        // becomes current.
        const int current =
            m_previousCurrent >= 0 && m_previousCurrent < count &&
                    std::ranges::find(m_previousSelection, m_previousCurrent) != m_previousSelection.end()
                ? m_previousCurrent
                : m_previousSelection.front();
        // NoUpdate moves the current row without touching the selection; the next call then
        // replaces the selection, which by itself would not move the current row.
        selection->setCurrentIndex(m_model.index(current), QItemSelectionModel::NoUpdate);
        selection->select(rows, QItemSelectionModel::ClearAndSelect);
    } else if (!selection->hasSelection()) {
        // Does nothing on an empty list, since selectItem rejects row 0 when there are no rows.
        selectItem(0);
    }
    // Emptied so that the next apply reads the live selection instead of reusing these rows.
    m_previousSelection.clear();
    m_previousCurrent = -1;
}

std::vector<int> CollectionViewController::selectedRows() const
{
    std::vector<int> rows;
    for (const QModelIndex& index : m_view.selectionModel()->selectedIndexes())
        rows.push_back(index.row());
    // The selection model promises no order; callers take the front as the lowest row and expect
    // list order.
    std::ranges::sort(rows);
    return rows;
}

int CollectionViewController::selectedRow() const
{
    const QItemSelectionModel* selection = m_view.selectionModel();
    const QModelIndex current = selection->currentIndex();
    // The current row can lie outside the selection, for instance after a Ctrl-click has taken it
    // out.
    if (current.isValid() && selection->isSelected(current))
        return current.row();
    const std::vector<int> rows = selectedRows();
    return rows.empty() ? -1 : rows.front();
}

std::optional<ClipboardItem> CollectionViewController::selectedItem() const
{
    // With nothing selected the row is -1, and the model's null answer becomes nullopt.
    if (const ClipboardItem* item = m_model.item(selectedRow()))
        return *item;
    return std::nullopt;
}

std::vector<ClipboardItem> CollectionViewController::selectedItems(const ClipboardItem& item) const
{
    std::vector<ClipboardItem> items;
    bool holdsItem = false;
    for (int row : selectedRows()) {
        if (const ClipboardItem* selected = m_model.item(row)) {
            holdsItem = holdsItem || selected->id == item.id;
            items.push_back(*selected);
        }
    }
    if (!holdsItem)
        return {item};
    return items;
}

void CollectionViewController::selectItem(int index)
{
    // Out-of-range rows leave the selection as it is, so callers need not check for an empty list.
    if (index < 0 || index >= m_model.rowCount())
        return;
    const QModelIndex row = m_model.index(index);
    m_view.selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect);
    m_view.scrollTo(row, QAbstractItemView::PositionAtCenter);
}

void CollectionViewController::selectNextItem()
{
    const int row = selectedRow();
    // With 5 clips, row 1 leads to 2 and row 4 wraps to 0, as 4 + 1 reaches the count; no
    // selection also starts at 0.
    selectItem(row < 0 || row + 1 >= m_model.rowCount() ? 0 : row + 1);
}

void CollectionViewController::deselectAll()
{
    m_view.clearSelection();
}

void CollectionViewController::selectRange(int from, int to)
{
    const int count = m_model.rowCount();
    if (from < 0 || to < 0 || from >= count || to >= count)
        return;
    QItemSelectionModel* selection = m_view.selectionModel();
    selection->setCurrentIndex(m_model.index(to), QItemSelectionModel::NoUpdate);
    // A range needs its upper row first, so a run from 5 to 2 is given as 2 to 5 while row 2 stays
    // current.
    selection->select(QItemSelection(m_model.index(std::min(from, to)), m_model.index(std::max(from, to))),
                      QItemSelectionModel::ClearAndSelect);
}

void CollectionViewController::selectPreviousItem()
{
    const int row = selectedRow();
    selectItem(row < 0 ? 0 : std::max(row - 1, 0));
}

// Must run before the publication that changes the list, while the clip still has its row. It
// replaces any rows remembered so far; a clip not found leaves them alone.
void CollectionViewController::rememberSelection(const ClipboardItem& item)
{
    if (!m_holder)
        return;
    const auto& items = m_holder->items();
    const auto found = std::ranges::find(items, item.id, &ClipboardItem::id);
    if (found != items.end())
        m_previousSelection = {static_cast<int>(found - items.begin())};
}

void CollectionViewController::showPopover(const ClipboardItem& item, PopoverMode mode)
{
    if (!m_holder)
        return;
    const auto& items = m_holder->items();
    const auto found = std::ranges::find(items, item.id, &ClipboardItem::id);
    if (found == items.end())
        return;
    // The position in the holder's list serves as the model row, which holds because apply passes
    // the clips on in the holder's order.
    const QModelIndex index = m_model.index(static_cast<int>(found - items.begin()));
    const QRect cell = m_view.visualRect(index);
    if (!cell.isValid() || !m_view.viewport()->rect().intersects(cell))
        return;
    // A preview shows and counts the whole text, which the list's record holds only the start of.
    const ClipboardItem shown = ClipTextService::withWholeText(m_holder->database(), *found);
    // Built only after the checks above, so an early return leaves no widget without an owner.
    QWidget* content = nullptr;
    QSize size;
    switch (mode) {
    case PopoverMode::visual:
        content = new ItemVisualView(shown, m_previews);
        size = LayoutMetrics::previewSize(shown);
        break;
    case PopoverMode::plain:
        content = new ItemPlainView(shown);
        size = LayoutMetrics::plainPreviewSize;
        break;
    case PopoverMode::detail: {
        auto* detail = new ItemDetailView(shown, m_previews);
        // Closed on the next turn: the sheet asks for it from inside its own save.
        connect(detail, &ItemDetailView::dismissRequested, this, &CollectionViewController::closePopover,
                Qt::QueuedConnection);
        content = detail;
        size = LayoutMetrics::detailPopoverSize;
        break;
    }
    }
    // Created at the first preview and then reused, so the connections below are made once and do
    // not pile up.
    if (!m_popover) {
        m_popover = std::make_unique<PreviewPopover>();
        connect(m_popover.get(), &PreviewPopover::closed, this, [this] {
            // The keys reach the list again.
            m_view.activateWindow();
            m_view.setFocus(Qt::OtherFocusReason);
        });
        // An open preview shows each newly selected clip.
        connect(m_view.selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
            // The popover object outlives its closing, so a selection change must not reopen it.
            // Following the selection shows the visual preview, whichever mode was open.
            if (!isPopoverShown())
                return;
            if (const std::optional<ClipboardItem> selected = selectedItem())
                showPopover(*selected, PopoverMode::visual);
        });
    }
    // Only the detail sheet is typed into (its name); the previews leave the keys with the list.
    m_popover->setTakesKeyboard(mode == PopoverMode::detail);
    // The cell's rectangle is in viewport coordinates, while the popover, a window of its own, is
    // placed in screen coordinates.
    m_popover->present(content, size, QRect(m_view.viewport()->mapToGlobal(cell.topLeft()), cell.size()));
    if (auto* sheet = qobject_cast<ItemDetailView*>(content)) {
        m_popover->activateWindow();
        sheet->nameField()->setFocus(Qt::PopupFocusReason);
    }
}

bool CollectionViewController::isPopoverShown() const
{
    return m_popover && m_popover->isVisible();
}

void CollectionViewController::closePopover()
{
    if (m_popover)
        m_popover->dismiss();
}

void CollectionViewController::showCmdNumbers(bool shows)
{
    auto* delegate = qobject_cast<ClipCellDelegate*>(m_view.itemDelegate());
    // An unchanged setting costs no repaint, and a delegate of another type makes the call a
    // no-op.
    if (!delegate || delegate->showsNumbers() == shows)
        return;
    delegate->setShowsNumbers(shows);
    m_view.viewport()->update();
}

} // namespace Clipnest
