// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

namespace Toolcrate
{

/// A plate with rounded corners behind a window's content, in the shade of one kind of surface. The content
/// fills it and follows its size. Main thread.
class RoundedBackground : public QWidget
{
    Q_OBJECT

public:
    enum class Material
    {
        /// The side column of a window.
        sidebar,
        /// A small window beside another.
        popover,
        /// A window's own background.
        windowBackground,
    };

    /// Takes `content` as its child.
    RoundedBackground(QWidget* content, Material material, int cornerRadius, QWidget* parent = nullptr);

    Material material() const { return m_material; }
    int cornerRadius() const { return m_cornerRadius; }
    /// The plate's colour in the current palette.
    QColor color() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const Material m_material;
    const int m_cornerRadius;
};

} // namespace Toolcrate
