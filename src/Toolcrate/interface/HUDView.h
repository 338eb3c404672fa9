// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>
#include <QWidget>

namespace Toolcrate
{

class BusyIndicator;

/// A heads-up panel of a fixed size: a busy indicator, one and a half times its usual size, on a rounded plate
/// in a translucent window. It is a frameless tool window above its parent's window that never takes the focus,
/// so the window under it keeps the keyboard. A panel of no size stays hidden. Main thread only.
class HUDView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int cornerRadius = 16;

    explicit HUDView(QSize size, QWidget* parent = nullptr);

    /// Shows the panel centred over its parent's window, or over the screen without one.
    void showCentred();
    BusyIndicator* indicator() const { return m_indicator; }

    void setVisible(bool visible) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    BusyIndicator* m_indicator;
};

} // namespace Toolcrate
