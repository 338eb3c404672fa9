// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>

namespace Clipnest
{

class CollectionView;
class ClipListState;

/// The side window's sign that a drag over its list may drop there: a 2-point accent frame just inside the
/// list, shown while the list state's drop flag is up. It lets every click and drop through. Main thread.
class DropOutline : public QWidget
{
    Q_OBJECT

public:
    static constexpr int lineWidth = 2;

    /// Lies over `list`, which owns it.
    DropOutline(CollectionView& list, ClipListState& holder);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

} // namespace Clipnest
