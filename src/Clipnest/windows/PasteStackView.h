// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/paste/PasteStack.h"

#include <QListView>
#include <QPointer>
#include <QSet>
#include <QUuid>

#include <optional>

namespace Clipnest
{

class NothingView;
class PasteStackCell;
class PasteStackListModel;
class PasteStackManager;

/// The entries of one paste stack as a list in the paste-stack window: several rows can be selected, rows
/// can be dragged to a new place, a double click or Return pastes the selected entry, and the context menu
/// copies or deletes the rows it was opened on. The list's selection and the stack's follow each other, each
/// one turn of the main loop later. An empty stack shows the empty-state view. Main thread only.
class PasteStackView : public QListView
{
    Q_OBJECT

public:
    PasteStackView(PasteStackManager& manager, QWidget* parent = nullptr);
    ~PasteStackView() override;

    PasteStack* stack() const { return m_stack; }
    /// Shows `stack`, starting from an empty list selection that then takes up the stack's.
    void setStack(PasteStack* stack);

    /// The ids of the rows selected in the list.
    QSet<QUuid> selection() const;
    NothingView* nothingView() const { return m_nothing; }

    /// The texts of these entries, in list order, joined by line feeds, onto the clipboard.
    void copySelection(const QSet<QUuid>& ids);
    /// Removes these entries; their ids leave the selection too.
    void deleteSelection(const QSet<QUuid>& ids);
    /// Pastes the stack's selected entry; the selection stays.
    void pasteSelectedItem();
    /// The ids a context menu opened at `index` applies to: the selection when the row is selected, else the row.
    QSet<QUuid> menuTargets(const QModelIndex& index) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void listSelectionChanged();
    void stackSelectionChanged();
    void stackItemsChanged();
    void applyStackSelection();
    void scrollToSelectedItem();

    PasteStackManager& m_manager;
    PasteStackListModel* m_model;
    PasteStackCell* m_cell;
    NothingView* m_nothing;
    QPointer<PasteStack> m_stack;
    QList<QMetaObject::Connection> m_stackConnections;
    std::optional<PasteStack::Item> m_scrolledTo;
    bool m_applying = false;
};

} // namespace Clipnest
