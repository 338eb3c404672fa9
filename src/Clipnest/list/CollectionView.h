// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/list/ClipAction.h"
#include "Clipnest/list/ClipPictures.h"
#include "Clipnest/list/LayoutMetrics.h"

#include <QListView>

namespace Clipnest
{

class ClipCellDelegate;
class ClipListModel;
class CollectionViewController;
class ItemsHolder;

/// One clip list as a window embeds it: the clips of its list state in one of the three displays, drawn by
/// one painting delegate. It registers its controller with the list state and shows each publication of the
/// state's clips. Pictures come from `pictures` (`ClipPictures::fromServices()` in the program). Main thread
/// only.
class CollectionView : public QListView
{
    Q_OBJECT

public:
    /// A command on one of the list's clips, run by the list state.
    using Action = ClipAction;

    CollectionView(ListDisplay display, ItemsHolder& holder, ClipPictures pictures = {}, QWidget* parent = nullptr);
    ~CollectionView() override;

    ListDisplay display() const { return m_display; }
    CollectionViewController& controller() { return *m_controller; }
    ClipListModel& clipModel() { return *m_model; }

private:
    ListDisplay m_display;
    ClipListModel* m_model;
    ClipCellDelegate* m_delegate;
    CollectionViewController* m_controller;
};

} // namespace Clipnest
