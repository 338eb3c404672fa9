// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

namespace Clipnest
{

/// What the list state and its loader ask of the view that shows a clip list. The clip list's view controller
/// implements it; the holder keeps it weakly. Main thread only.
class ListController : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    /// Makes row `index` the only selected one and scrolls it to the vertical centre; nothing when the list
    /// has no such row.
    virtual void selectItem(int index) = 0;
    /// Closes the clip preview beside the list, when one is shown.
    virtual void closePopover() = 0;
};

} // namespace Clipnest
