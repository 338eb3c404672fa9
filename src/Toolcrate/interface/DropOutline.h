// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QWidget>

namespace Toolcrate
{

/// A square-cornered border drawn inside its parent's bounds, over the parent's children, to show that a
/// drag hovers the parent. The border keeps its width; only its colour changes (clear when idle). Clicks
/// pass through to the parent. Main thread only.
class DropOutline : public QWidget
{
    Q_OBJECT

public:
    DropOutline(QWidget* parent, qreal lineWidth);

    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    qreal lineWidth() const { return m_lineWidth; }
    void setLineWidth(qreal lineWidth);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color = Qt::transparent;
    qreal m_lineWidth;
};

} // namespace Toolcrate
