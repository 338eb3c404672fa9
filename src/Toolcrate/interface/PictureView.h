// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QWidget>

namespace Toolcrate
{

/// A picture drawn to fit its widget with its aspect ratio kept, clipped to rounded corners, and scaled,
/// turned and lifted about its centre, so pages can animate it without moving their layout. Draws nothing for
/// a missing picture. Main thread.
class PictureView : public QWidget
{
    Q_OBJECT

public:
    explicit PictureView(QIcon picture, QWidget* parent = nullptr);

    /// The picture of the application's resources named `name` (":/images/<name>.svg" or ".png"); null when
    /// there is none.
    static QIcon asset(const QString& name);

    bool hasPicture() const { return !m_picture.isNull(); }
    qreal scale() const { return m_scale; }
    void setScale(qreal scale);
    /// Degrees, clockwise.
    void setRotation(qreal degrees);
    /// Pixels upwards.
    void setLift(qreal pixels);
    void setCornerRadius(qreal radius);
    /// The size the picture asks for; it never grows past it.
    void setPreferredSize(QSize size);
    QSize sizeHint() const override { return m_preferredSize; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon m_picture;
    QSize m_preferredSize{200, 200};
    qreal m_scale = 1;
    qreal m_rotation = 0;
    qreal m_lift = 0;
    qreal m_cornerRadius = 0;
};

} // namespace Toolcrate
