// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/list/ClipAction.h"
#include "Clipnest/model/ClipboardItem.h"

#include <QMenu>

namespace Clipnest
{

/// The menu of one clip, as `ContextMenuBuilder` fills it. What its entries ask of the program goes out as its
/// signals, which the list that opened it connects. Main thread; owns its submenus and entries.
class ClipMenu : public QMenu
{
    Q_OBJECT

public:
    explicit ClipMenu(QWidget* parent = nullptr);
    ~ClipMenu() override;

signals:
    /// A command on the clip the menu opened for, the same as its key or its mouse gives.
    void actionChosen(const Clipnest::ClipAction& action);
    void manageCollectionsRequested();
    /// The clip, with its whole text, for the user to save to a file; the side window is asked to hide first.
    void saveRequested(const Clipnest::ClipboardItem& item);
    /// With force even when the side window is pinned.
    void hideSideWindowRequested(bool force);
};

} // namespace Clipnest
