// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>

namespace Toolcrate
{
class BusyIndicator;
}

namespace Clipnest
{

class CollectionView;
class ClipListState;
class NothingView;

/// What a clip window shows over its list while it has no clips to show: a spinner in a rounded box while the
/// list loads, the empty-state view when it loaded nothing. It covers the list, lets every click through, and
/// follows the list state. Main thread.
class LoadingOverlay : public QWidget
{
    Q_OBJECT

public:
    /// Lies over `list`, which owns it.
    LoadingOverlay(CollectionView& list, ClipListState& holder);

    bool showsSpinner() const;
    bool showsNothing() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    QRect spinnerBox() const;

    QPointer<ClipListState> m_holder;
    Toolcrate::BusyIndicator* m_spinner;
    NothingView* m_nothing;
};

} // namespace Clipnest
