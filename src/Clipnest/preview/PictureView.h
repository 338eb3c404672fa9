// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QWidget>

namespace Clipnest
{

/// A picture scaled, up or down, to fit inside its padded area, keeping its proportions, never cropped;
/// nothing without one. Main thread only.
class PictureView : public QWidget
{
    Q_OBJECT

public:
    explicit PictureView(int padding, QWidget* parent = nullptr);

    void setImage(QImage image);
    const QImage& image() const { return m_image; }
    /// Where the picture is drawn in the widget.
    QRectF pictureRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_padding;
    QImage m_image;
};

} // namespace Clipnest
