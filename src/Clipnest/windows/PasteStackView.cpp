// SPDX-License-Identifier: GPL-3.0-or-later
#include "PasteStackView.h"

#include "Clipnest/paste/PasteStackManager.h"
#include "Clipnest/windows/NothingView.h"
#include "Clipnest/windows/PasteStackCell.h"
#include "Clipnest/windows/PasteStackListModel.h"
#include "Toolcrate/interface/Symbol.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QScopedValueRollback>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

// Shows one paste stack as a list and keeps two selections in step, the list's own and the
// stack's. A user's change goes to the stack, and a change in the stack is applied to the rows,
// with a flag that stops the second from being taken for the first. Entries are matched by id,
// since a model reset discards row indexes. Pasting and copying go through the manager, while
// deleting goes straight to the stack.
PasteStackView::PasteStackView(PasteStackManager& manager, QWidget* parent)
    : QListView(parent), m_manager(manager), m_model(new PasteStackListModel(this)), m_cell(new PasteStackCell(this)),
      m_nothing(new NothingView(QT_TRID_NOOP("nothingForNow"), viewport()))
{
    setModel(m_model);
    setItemDelegate(m_cell);
    setAccessibleName(qtTrId("queue"));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    setDragEnabled(true);
    setDropIndicatorShown(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setUniformItemSizes(false);
    // Lays the rows out again on a resize, because the height of wrapped text depends on the
    // width.
    setResizeMode(QListView::Adjust);
    setFrameShape(QFrame::NoFrame);
    setSpacing(0);
    // The rows paint their own outline; the list's own highlight and background stay off.
    viewport()->setAutoFillBackground(false);
    setStyleSheet(u"QListView { background: transparent; }"_s);
    // setModel installs a new selection model, so this connection must come after it and be made
    // again if the model is ever replaced.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &PasteStackView::listSelectionChanged);
    // Pastes the entry the stack calls selected, not the index that was clicked.
    connect(this, &QAbstractItemView::doubleClicked, this, [this] { pasteSelectedItem(); });
    // The placeholder is in no layout, so its geometry is set by hand here and at each resize.
    m_nothing->setGeometry(viewport()->rect());
    m_nothing->hide();
}

PasteStackView::~PasteStackView() = default;

void PasteStackView::setStack(PasteStack* stack)
{
    for (const QMetaObject::Connection& connection : std::as_const(m_stackConnections))
        disconnect(connection);
    m_stackConnections.clear();
    m_stack = stack;
    // Forgetting the last target lets the new stack's selected entry be scrolled into view.
    m_scrolledTo.reset();
    {
        // Resetting the rows and clearing the selection are not the user's doing; without the
        // guard they would schedule a write to the new stack's selection.
        const QScopedValueRollback guard(m_applying, true);
        m_model->setStack(stack);
        selectionModel()->clearSelection();
    }
    if (stack) {
        // The model connected to itemsChanged in its own setStack above, and Qt calls slots in
        // connection order, so the rows are already reset when stackItemsChanged runs.
        m_stackConnections << connect(stack, &PasteStack::selectionChanged, this,
                                      &PasteStackView::stackSelectionChanged)
                           << connect(stack, &PasteStack::itemsChanged, this, &PasteStackView::stackItemsChanged);
        stackSelectionChanged();
    }
    // Also runs without a stack, to show the placeholder.
    stackItemsChanged();
}

QSet<QUuid> PasteStackView::selection() const
{
    QSet<QUuid> ids;
    for (const QModelIndex& index : selectionModel()->selectedIndexes())
        ids.insert(index.data(PasteStackListModel::IdRole).toUuid());
    return ids;
}

void PasteStackView::listSelectionChanged()
{
    if (m_applying)
        return;
    // The selection is read when the timer fires, so several changes in one turn end in the final
    // state; later timers find both sets equal and do nothing. The stack is checked inside because
    // it may have gone or been replaced by then.
    QTimer::singleShot(0, this, [this] {
        if (m_stack && m_stack->selection() != selection())
            m_stack->setSelection(selection());
    });
}

void PasteStackView::stackSelectionChanged()
{
    // Waits a turn, then takes whatever selection the stack has at that moment.
    QTimer::singleShot(0, this, [this] {
        applyStackSelection();
        scrollToSelectedItem();
    });
}

void PasteStackView::stackItemsChanged()
{
    // A reset of the rows drops the list's selection without a signal; the stack still knows it.
    applyStackSelection();
    m_nothing->setVisible(!m_stack || m_stack->items().isEmpty());
    scrollToSelectedItem();
}

void PasteStackView::applyStackSelection()
{
    // Equal sets end here, which keeps the two sides from answering each other endlessly.
    if (!m_stack || m_stack->selection() == selection())
        return;
    const QScopedValueRollback guard(m_applying, true);
    QItemSelection rows;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex index = m_model->index(row);
        if (m_stack->selection().contains(index.data(PasteStackListModel::IdRole).toUuid()))
            rows.select(index, index);
    }
    // Replaces the old selection in one step. Ids no longer found among the rows are simply left
    // out.
    selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect);
    // NoUpdate moves only the keyboard position: with rows 2 and 4 selected, row 2 becomes current
    // and both stay selected.
    if (!rows.isEmpty())
        selectionModel()->setCurrentIndex(rows.indexes().first(), QItemSelectionModel::NoUpdate);
}

void PasteStackView::scrollToSelectedItem()
{
    const std::optional<PasteStack::Item> selected = m_stack ? m_stack->selectedItem() : std::nullopt;
    // Scrolls only when the selected entry differs from the last one handled, so other changes to
    // the stack do not undo the user's scrolling.
    if (selected == m_scrolledTo)
        return;
    // Stored even when nothing is selected, so choosing the same entry again later scrolls to it.
    m_scrolledTo = selected;
    if (!selected)
        return;
    if (const std::optional<qsizetype> row = m_stack->indexOf(selected->id))
        scrollTo(m_model->index(static_cast<int>(*row)), QAbstractItemView::EnsureVisible);
}

void PasteStackView::copySelection(const QSet<QUuid>& ids)
{
    if (!m_stack)
        return;
    QStringList texts;
    // Walks the stack because a set has no order. An entry with empty text still adds its line, so
    // "a", "" and "b" give a blank line in the middle.
    for (const PasteStack::Item& item : m_stack->items()) {
        if (ids.contains(item.id))
            texts.append(item.text);
    }
    m_manager.copyText(texts.join(u'\n'));
}

void PasteStackView::deleteSelection(const QSet<QUuid>& ids)
{
    if (m_stack)
        m_stack->removeItems(ids);
}

void PasteStackView::pasteSelectedItem()
{
    if (!m_stack)
        return;
    if (const std::optional<PasteStack::Item> item = m_stack->selectedItem())
        m_manager.pasteItem(*item);
}

QSet<QUuid> PasteStackView::menuTargets(const QModelIndex& index) const
{
    if (!index.isValid())
        return {};
    if (selectionModel()->isSelected(index))
        return selection();
    return {index.data(PasteStackListModel::IdRole).toUuid()};
}

void PasteStackView::keyPressEvent(QKeyEvent* event)
{
    // Enter on the keypad carries the keypad modifier, which is masked out here. Return with Ctrl
    // or Shift falls through to the list.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        pasteSelectedItem();
        return;
    }
    // Deleting entries is the window's business; the list's type-to-search must not swallow the key.
    if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
        // An ignored key event travels on to the parent widgets.
        event->ignore();
        return;
    }
    QListView::keyPressEvent(event);
}

void PasteStackView::contextMenuEvent(QContextMenuEvent* event)
{
    const QSet<QUuid> ids = menuTargets(indexAt(viewport()->mapFrom(this, event->pos())));
    if (ids.isEmpty())
        return;
    QMenu menu(this);
    // The actions hold their own copy of the ids, so they apply to the rows the menu was opened on
    // even if the selection changes while it is up.
    menu.addAction(Toolcrate::Symbol::icon(u"doc.on.doc"), qtTrId("copy"), this, [this, ids] { copySelection(ids); });
    menu.addSeparator();
    menu.addAction(Toolcrate::Symbol::icon(u"trash"), qtTrId("delete"), this, [this, ids] { deleteSelection(ids); });
    menu.exec(event->globalPos());
}

void PasteStackView::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    m_nothing->setGeometry(viewport()->rect());
}

} // namespace Clipnest
