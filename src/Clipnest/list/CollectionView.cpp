// SPDX-License-Identifier: GPL-3.0-or-later
#include "CollectionView.h"

#include "Clipnest/list/ClipActions.h"
#include "Clipnest/list/ClipCellDelegate.h"
#include "Clipnest/list/ClipListModel.h"
#include "Clipnest/list/ClipListState.h"
#include "Clipnest/list/CollectionViewController.h"
#include "Clipnest/list/ListKeyFilter.h"
#include "Platform/pasteboard/PasteboardMimeData.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QDrag>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace Clipnest
{

CollectionView::CollectionView(ListDisplay display, ClipListState& holder, ClipPictures pictures, QWidget* parent)
    : QListView(parent), m_display(display), m_model(new ClipListModel(this)),
      m_delegate(new ClipCellDelegate(display, this)),
      m_controller(new CollectionViewController(&holder, *this, *m_model, pictures.previews, this)), m_holder(&holder)
{
    using namespace LayoutMetrics;
    m_model->setPictures(std::move(pictures), ClipCellDelegate::pictureSize(display));
    m_delegate->setShowsMenuButton(false);
    setModel(m_model);
    setItemDelegate(m_delegate);
    setAccessibleName(qtTrId("clipList"));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setResizeMode(QListView::Adjust);
    setSpacing(LayoutMetrics::spacing / 2);
    // Cells paint their own rounded box; the style's row background would show behind the corners.
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    // Clips are dragged out and reordered by the list's own drag code; the model takes no drops itself.
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDropIndicatorShown(false);
    switch (display) {
    case ListDisplay::vertical:
        setFlow(QListView::TopToBottom);
        setWrapping(false);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setViewportMargins(0, edgeInset - LayoutMetrics::spacing / 2, 0, edgeInset - LayoutMetrics::spacing / 2);
        break;
    case ListDisplay::horizontal:
        setFlow(QListView::LeftToRight);
        setWrapping(false);
        setUniformItemSizes(true);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setViewportMargins(edgeInset - LayoutMetrics::spacing / 2, 0, edgeInset - LayoutMetrics::spacing / 2, 0);
        break;
    case ListDisplay::grid:
        setFlow(QListView::LeftToRight);
        setWrapping(true);
        setUniformItemSizes(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setViewportMargins(edgeInset - LayoutMetrics::spacing / 2, edgeInset - LayoutMetrics::spacing / 2, 0, 0);
        break;
    }

    // A kept cell picture is out of date once its row's record, picture or info line changes.
    const auto forgetRows = [this](int first, int last) {
        QList<QUuid> ids;
        for (int row = first; row <= last; ++row) {
            if (const ClipboardItem* item = m_model->item(row))
                ids.append(item->id);
        }
        m_delegate->forget(ids);
    };
    connect(m_model, &QAbstractItemModel::dataChanged, this,
            [forgetRows](const QModelIndex& from, const QModelIndex& to) { forgetRows(from.row(), to.row()); });
    connect(m_model, &QAbstractItemModel::rowsInserted, this,
            [forgetRows](const QModelIndex&, int first, int last) { forgetRows(first, last); });
    // A removed row's picture serves no one; an emptied list (its window closed) keeps none.
    connect(m_model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [forgetRows](const QModelIndex&, int first, int last) { forgetRows(first, last); });

    m_delegate->setFolders([holder = QPointer(&holder)] { return holder ? holder->folders() : std::vector<Folder>{}; });

    holder.setController(m_controller);
    // The list's commands come before the view's own keys; the arrows reach both.
    installEventFilter(new ListKeyFilter(&holder, this));
    connect(&holder, &ListItems::itemsChanged, m_controller, &CollectionViewController::apply);
    m_controller->apply();
}

CollectionView::~CollectionView() = default;

void CollectionView::setFolders(std::function<std::vector<Folder>()> folders)
{
    m_delegate->setFolders(std::move(folders));
    viewport()->update();
}

void CollectionView::setShowsMenuButton(bool shows)
{
    m_menuButtonSetting = shows;
    refreshMenuButton();
}

void CollectionView::setCellMenu(std::function<std::unique_ptr<QMenu>(const ClipboardItem&)> menu)
{
    m_cellMenu = std::move(menu);
    refreshMenuButton();
}

void CollectionView::refreshMenuButton()
{
    // A button that would open nothing is not shown.
    const bool shows = m_menuButtonSetting && m_cellMenu;
    if (m_delegate->showsMenuButton() == shows)
        return;
    m_delegate->setShowsMenuButton(shows);
    viewport()->update();
}

bool CollectionView::showCellMenu(int row, const QPoint& globalPos)
{
    const ClipboardItem* item = m_model->item(row);
    if (!item || !m_cellMenu)
        return false;
    std::unique_ptr<QMenu> menu = m_cellMenu(*item);
    if (!menu)
        return false;
    menu->exec(globalPos);
    return true;
}

void CollectionView::mousePressEvent(QMouseEvent* event)
{
    // Only a cell selected before the click shows its menu button; the click selects in any case.
    const QModelIndex index = indexAt(event->position().toPoint());
    const bool showedButton = index.isValid() && selectionModel()->isSelected(index) && m_delegate->showsMenuButton();
    std::vector<int> selectedBefore;
    for (const QModelIndex& selected : selectionModel()->selectedIndexes())
        selectedBefore.push_back(selected.row());
    QListView::mousePressEvent(event);
    if (event->button() != Qt::LeftButton || !index.isValid())
        return;
    const Qt::KeyboardModifiers held = event->modifiers();
    if (held.testFlag(Qt::ShiftModifier)) {
        // The view's own Shift-click selects a rectangle in the grid; the user means a run of clips.
        m_controller->selectRange(anchorRow(selectedBefore, index.row()), index.row());
        return;
    }
    if (held.testFlag(Qt::ControlModifier))
        return;
    setAnchor(index);
    if (!showedButton)
        return;
    const QRect button = m_delegate->menuButtonRect(visualRect(index));
    if (button.contains(event->position().toPoint()))
        showCellMenu(index.row(), viewport()->mapToGlobal(button.bottomLeft()));
}

void CollectionView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QListView::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton || !m_holder || !m_holder->settings().doubleTap())
        return;
    // The first click has selected the clip already.
    if (const ClipboardItem* item = m_model->item(indexAt(event->position().toPoint()).row()))
        m_holder->actions().doubleTap(*item, event->modifiers());
}

void CollectionView::keyPressEvent(QKeyEvent* event)
{
    QListView::keyPressEvent(event);
    if (!(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)))
        setAnchor(currentIndex());
}

void CollectionView::contextMenuEvent(QContextMenuEvent* event)
{
    const bool fromKeyboard = event->reason() == QContextMenuEvent::Keyboard;
    const QModelIndex index = fromKeyboard ? currentIndex() : indexAt(event->pos());
    const QPoint at = fromKeyboard ? viewport()->mapToGlobal(visualRect(index).center()) : event->globalPos();
    if (index.isValid() && showCellMenu(index.row(), at))
        event->accept();
    else
        event->ignore();
}

void CollectionView::setAnchor(const QModelIndex& index)
{
    if (const ClipboardItem* item = m_model->item(index.row()))
        m_anchor = item->id;
}

int CollectionView::anchorRow(const std::vector<int>& selected, int row) const
{
    // The anchor may have left the list since, with a publication.
    if (const int anchor = m_anchor ? m_model->row(*m_anchor) : -1; anchor >= 0)
        return anchor;
    return selected.empty() ? row : *std::ranges::min_element(selected);
}

void CollectionView::startDrag(Qt::DropActions supportedActions)
{
    Q_UNUSED(supportedActions);
    std::vector<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedIndexes())
        rows.push_back(index.row());
    if (rows.empty())
        return;
    QList<Platform::PasteboardItem> items = m_controller->beginDrag(rows);
    if (items.isEmpty()) {
        m_controller->scheduleMovedClipsCheck(Qt::IgnoreAction);
        return;
    }
    auto* drag = new QDrag(this);
    drag->setMimeData(new Platform::PasteboardMimeData(std::move(items)));
    const QRect cell = visualRect(m_model->index(*std::ranges::min_element(rows)));
    if (cell.isValid()) {
        drag->setPixmap(viewport()->grab(cell));
        drag->setHotSpot(viewport()->mapFromGlobal(QCursor::pos()) - cell.topLeft());
    }
    // A file manager may move a dragged file; the list's own drop moves its clips.
    const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
    m_controller->scheduleMovedClipsCheck(action);
}

void CollectionView::dragEnterEvent(QDragEnterEvent* event)
{
    const Qt::DropAction action =
        m_controller->dropAction(event->source() == this, std::nullopt, event->possibleActions());
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    m_controller->setDropHovering(true);
    event->setDropAction(action);
    event->accept();
}

void CollectionView::dragMoveEvent(QDragMoveEvent* event)
{
    // The base scrolls near the edges; whether the drop is taken here is the list's own answer.
    QListView::dragMoveEvent(event);
    const int row = indexAt(event->position().toPoint()).row();
    const Qt::DropAction action = m_controller->dropAction(event->source() == this, row, event->possibleActions());
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

void CollectionView::dragLeaveEvent(QDragLeaveEvent* event)
{
    QListView::dragLeaveEvent(event);
    m_controller->setDropHovering(false);
}

void CollectionView::dropEvent(QDropEvent* event)
{
    stopAutoScroll();
    setState(NoState);
    m_controller->setDropHovering(false);
    const bool fromThisList = event->source() == this;
    const int row = indexAt(event->position().toPoint()).row();
    const Qt::DropAction action = m_controller->dropAction(fromThisList, row, event->possibleActions());
    if (action != Qt::IgnoreAction && event->mimeData() &&
        m_controller->handleDrop(*event->mimeData(), fromThisList, row)) {
        event->setDropAction(action);
        event->accept();
    } else {
        event->ignore();
    }
    viewport()->update();
}

void CollectionView::resizeEvent(QResizeEvent* event)
{
    if (m_display == ListDisplay::grid)
        fitGridColumns();
    QListView::resizeEvent(event);
    // Two screens of square cells are kept as pictures: the one shown and the one scrolled in next.
    const qreal ratio = devicePixelRatioF();
    const QSize area = viewport()->size() * ratio;
    m_delegate->setCellCacheLimit(m_display == ListDisplay::vertical ? 0
                                                                     : qint64(area.width()) * area.height() * 4 * 2);
    m_model->setShownArea(area);
}

void CollectionView::fitGridColumns()
{
    // Measured on the view, with room for the scroll bar whether it shows or not: a width that followed the
    // viewport would change with the bar, and the bar with the rows that width gives.
    const QMargins margins = viewportMargins();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
    const int area = contentsRect().width() - margins.left() - margins.right() - bar;
    // The view lays each cell out with the spacing on both sides, and wraps before a cell would touch the edge.
    const int pitch = LayoutMetrics::itemWidth + 2 * spacing();
    const int columns = std::max(1, (area - 1) / pitch);
    const int width = std::max((area - 1) / columns - 2 * spacing(), LayoutMetrics::itemWidth);
    if (width == m_delegate->gridCellWidth())
        return;
    m_delegate->setGridCellWidth(width);
    scheduleDelayedItemsLayout();
}

} // namespace Clipnest
