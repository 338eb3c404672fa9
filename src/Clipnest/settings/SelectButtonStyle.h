// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QProxyStyle>

class QAbstractButton;

namespace Clipnest
{

/// The look of a selectable chip or icon button: its label padded 8 px on each side in a 24 px high rounded
/// rectangle, filled in the accent colour when selected, faintly while pressed, and clear otherwise. The whole
/// rectangle takes clicks. One style per button, owned by it; main thread.
class SelectButtonStyle : public QProxyStyle
{
    Q_OBJECT

public:
    static constexpr int height = 24;
    static constexpr int horizontalPadding = 8;
    static constexpr qreal radius = 6;

    /// Gives `button` the style, or updates the one it has; the button owns it.
    static SelectButtonStyle* apply(QAbstractButton* button, bool isSelected);

    bool isSelected() const { return m_isSelected; }
    void setSelected(bool isSelected) { m_isSelected = isSelected; }

    /// Selection wins over pressing.
    static QColor fill(bool isSelected, bool isPressed, const QColor& accent);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget = nullptr) const override;

private:
    explicit SelectButtonStyle(bool isSelected);

    void paintBackground(const QStyleOption* option, QPainter* painter) const;

    bool m_isSelected = false;
};

} // namespace Clipnest
