// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPointer>
#include <QScrollArea>

#include <functional>

class QHBoxLayout;
class QPropertyAnimation;
class QToolButton;

namespace Clipnest
{

class FolderChip;
class FolderLoader;
class ClipListState;
struct Folder;

/// The side window's row of collection chips, in the collection loader's order, with the manage button after
/// the last one. It scrolls by itself, without scroll bars, to centre the chip of a collection that becomes
/// selected; a selection of all clips or of the search leaves it where it is. Main thread; borrows the loader
/// and the list state.
class CollectionStrip : public QScrollArea
{
    Q_OBJECT

public:
    static constexpr int chipSpacing = 12;
    static constexpr int manageSize = 24;

    CollectionStrip(FolderLoader& folders, ClipListState& listState, QWidget* parent = nullptr);

    /// Named chips for a top or bottom window, icon-only ones for a left or right one.
    void setNamed(bool named);
    bool isNamed() const { return m_named; }

    QList<FolderChip*> chips() const { return m_chips; }
    QToolButton* manageButton() const { return m_manage; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    /// The manage button, or a named chip's menu entry: the settings on the collections pane.
    void manageRequested();

private:
    void rebuild();
    void followSelection();

    FolderLoader& m_folders;
    ClipListState& m_listState;
    bool m_named = true;
    QWidget* m_row = nullptr;
    QHBoxLayout* m_layout = nullptr;
    QList<FolderChip*> m_chips;
    QToolButton* m_manage = nullptr;
    QPointer<QPropertyAnimation> m_scroll;
};

} // namespace Clipnest
