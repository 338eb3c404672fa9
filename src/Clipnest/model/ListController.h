// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/ClipboardItem.h"

#include <QObject>

#include <optional>
#include <vector>

namespace Clipnest
{

/// What the list state and its loader ask of the view that shows a clip list. The clip list's view controller
/// implements it; the holder keeps it weakly. Main thread only.
class ListController : public QObject
{
    Q_OBJECT

public:
    /// How the preview beside the list shows its clip: the clip as it looks, its plain text, or its details.
    enum class PopoverMode
    {
        visual,
        plain,
        detail,
    };

    using QObject::QObject;

    /// Makes row `index` the only selected one and scrolls it to the vertical centre; nothing when the list
    /// has no such row.
    virtual void selectItem(int index) = 0;
    /// Closes the clip preview beside the list, when one is shown.
    virtual void closePopover() = 0;

    /// The clip the user means; none when nothing is selected.
    virtual std::optional<ClipboardItem> selectedItem() const { return std::nullopt; }
    /// Every selected clip in list order when `item` is one of them, else `item` alone.
    virtual std::vector<ClipboardItem> selectedItems(const ClipboardItem& item) const { return {item}; }
    virtual void deselectAll() {}
    /// The row of `item` is selected after the next publication, whatever clip then stands there.
    virtual void rememberSelection(const ClipboardItem& item) { Q_UNUSED(item); }
    /// Whether the clip preview is shown, and showing it for a clip.
    virtual bool isPopoverShown() const { return false; }
    virtual void showPopover(const ClipboardItem& item, PopoverMode mode)
    {
        Q_UNUSED(item);
        Q_UNUSED(mode);
    }
    /// Shows or hides the number badges of the first nine rows.
    virtual void showCmdNumbers(bool shows) { Q_UNUSED(shows); }
    /// Moves the selection one row on, from the last row to the first, or one row back, stopping at the first.
    virtual void selectNextItem() {}
    virtual void selectPreviousItem() {}
};

} // namespace Clipnest
