// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QWidget>

#include <optional>

namespace Platform
{

/// A borderless window over one whole screen that shows a still grab of it, dimmed, and lets the user drag
/// a rectangle: the rectangle shows undimmed with its size beside it. It holds the keyboard and the
/// pointer while it is open, so the press that ends the pick reaches no other window. Emits `finished`
/// once, with the picked part of the grab or none, and then closes. Main thread.
class RegionPicker : public QWidget
{
    Q_OBJECT

public:
    /// `grab` is the picture of the screen whose geometry, in desktop coordinates, is `screenGeometry`.
    RegionPicker(QPixmap grab, const QRect& screenGeometry, QWidget* parent = nullptr);

    void start();

signals:
    void finished(std::optional<QImage> picture);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRect selection() const;
    void finish(std::optional<QImage> picture);

    QPixmap m_grab;
    std::optional<QPoint> m_anchor;
    QPoint m_pointer;
    bool m_finished = false;
};

} // namespace Platform
