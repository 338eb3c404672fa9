// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QBasicTimer>
#include <QSize>
#include <QWidget>

namespace Toolcrate
{

/// A heads-up panel of a fixed size: a busy indicator, one and a half times its usual size, on a rounded,
/// translucent plate. It is a frameless tool window above its parent's window that never takes the focus, so
/// the window under it keeps the keyboard. A panel of no size stays hidden. Main thread only.
class HUDView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int cornerRadius = 16;
    static constexpr int indicatorSize = 48;

    explicit HUDView(QSize size, QWidget* parent = nullptr);

    /// Shows the panel centred over its parent's window, or over the screen without one.
    void showCentred();
    /// Which twelfth of a turn the indicator's brightest spoke points to.
    int phase() const { return m_phase; }

    void setVisible(bool visible) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    QBasicTimer m_spin;
    int m_phase = 0;
};

} // namespace Toolcrate
