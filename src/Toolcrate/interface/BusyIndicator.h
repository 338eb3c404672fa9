// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QBasicTimer>
#include <QWidget>

namespace Toolcrate
{

/// A spinning ring of spokes for work of unknown length, drawn in the text colour of its palette. It turns
/// only while it is shown. Main thread only.
class BusyIndicator : public QWidget
{
    Q_OBJECT

public:
    static constexpr int defaultSize = 32;
    static constexpr int spokes = 12;

    /// `side` pixels square.
    explicit BusyIndicator(int side = defaultSize, QWidget* parent = nullptr);

    /// Which spoke is the brightest.
    int phase() const { return m_phase; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    int m_side;
    int m_phase = 0;
    QBasicTimer m_spin;
};

} // namespace Toolcrate
