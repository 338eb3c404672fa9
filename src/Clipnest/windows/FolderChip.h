// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/Folder.h"

#include <QAbstractButton>

#include <functional>

namespace Clipnest
{

class ClipListState;

/// One collection's chip in the side window's strip: its icon, and its name in a top or bottom window (the
/// name is the tooltip in a left or right one). A click shows the collection's clips; a clip dropped on it is
/// filed there. The chip is drawn selected while the list's selection is its collection, whatever its name or
/// colour has become since. Main thread; borrows the list state.
class FolderChip : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int iconSize = 14;
    static constexpr int spacing = 6;
    static constexpr int padding = 8;
    static constexpr int chipHeight = 24;

    /// A named chip's context menu offers the collections' settings; an icon-only chip has none.
    FolderChip(Folder folder, ClipListState& listState, bool named, QWidget* parent = nullptr);

    const Folder& folder() const { return m_folder; }
    bool isNamed() const { return m_named; }
    bool isSelected() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    /// The context menu's entry for the collections' settings.
    void manageRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    Folder m_folder;
    ClipListState& m_listState;
    bool m_named;
};

} // namespace Clipnest
