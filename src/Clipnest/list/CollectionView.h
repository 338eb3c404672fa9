// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/list/ClipAction.h"
#include "Clipnest/list/ClipPictures.h"
#include "Clipnest/list/LayoutMetrics.h"

#include <QListView>
#include <QPointer>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMenu;

namespace Clipnest
{

struct ClipboardItem;
struct Folder;
class ClipCellDelegate;
class ClipListModel;
class CollectionViewController;
class ClipListState;

/// One clip list as a window embeds it: the clips of its list state in one of the three displays, drawn by
/// one painting delegate. It registers its controller with the list state and shows each publication of the
/// state's clips. Pictures come from `pictures` (the enrichment services in the program). Main thread
/// only.
class CollectionView : public QListView
{
    Q_OBJECT

public:
    /// A command on one of the list's clips, run by the list state.
    using Action = ClipAction;

    CollectionView(ListDisplay display, ClipListState& holder, ClipPictures pictures = {}, QWidget* parent = nullptr);
    ~CollectionView() override;

    ListDisplay display() const { return m_display; }
    CollectionViewController& controller() { return *m_controller; }
    ClipListModel& clipModel() { return *m_model; }
    ClipCellDelegate& delegate() { return *m_delegate; }

    /// The collections whose icons cells show in their header; the list state's own until set.
    void setFolders(std::function<std::vector<Folder>()> folders);
    /// Whether the selected cells show their menu button (a setting).
    void setShowsMenuButton(bool shows);
    /// Makes the menu of a clip, for its cell's menu button; until one is set, cells show no menu button.
    void setCellMenu(std::function<std::unique_ptr<QMenu>(const ClipboardItem&)> menu);
    /// Opens the menu of row `row` at `globalPos`; false when there is none.
    bool showCellMenu(int row, const QPoint& globalPos);

protected:
    /// Shift-click selects from the anchor to the clicked clip in list order; Ctrl-click adds or takes one clip.
    void mousePressEvent(QMouseEvent* event) override;
    /// The double-click setting's action on the clip, its plain-text variant with Shift.
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    /// The clip's menu, for the clip under the pointer or, from the keyboard, the current clip.
    void contextMenuEvent(QContextMenuEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    ListDisplay m_display;
    ClipListModel* m_model;
    ClipCellDelegate* m_delegate;
    CollectionViewController* m_controller;
    QPointer<ClipListState> m_holder;
    void refreshMenuButton();
    /// Widens the grid's cells so its whole columns fill the view's width.
    void fitGridColumns();
    /// The row a Shift-click extends from: the anchor clip's, else the lowest of `selected`, else `row` itself.
    int anchorRow(const std::vector<int>& selected, int row) const;
    void setAnchor(const QModelIndex& index);

    /// The clip last made current without extending the selection: plainly clicked, or reached by a plain
    /// arrow key.
    std::optional<QUuid> m_anchor;

    std::function<std::unique_ptr<QMenu>(const ClipboardItem&)> m_cellMenu;
    bool m_menuButtonSetting = true;
};

} // namespace Clipnest
