// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QStyle>

/// The two palettes every screenshot test shows its window in.
namespace Palettes
{

inline QPalette dark()
{
    QPalette dark;
    const QColor window(0x2A, 0x2B, 0x2F);
    const QColor text(0xEC, 0xEC, 0xEE);
    dark.setColor(QPalette::Window, window);
    dark.setColor(QPalette::WindowText, text);
    dark.setColor(QPalette::Base, QColor(0x1E, 0x1F, 0x22));
    dark.setColor(QPalette::AlternateBase, QColor(0x33, 0x34, 0x39));
    dark.setColor(QPalette::Text, text);
    dark.setColor(QPalette::Button, QColor(0x36, 0x37, 0x3C));
    dark.setColor(QPalette::ButtonText, text);
    dark.setColor(QPalette::Highlight, QColor(0x3D, 0x8F, 0xE0));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    dark.setColor(QPalette::PlaceholderText, QColor(0x8E, 0x8E, 0x93));
    dark.setColor(QPalette::Link, QColor(0x5F, 0xA8, 0xFF));
    dark.setColor(QPalette::Mid, QColor(0x48, 0x48, 0x4A));
    dark.setColor(QPalette::ToolTipBase, window);
    dark.setColor(QPalette::ToolTipText, text);
    // As the program's own dark look has them; without, a style etches disabled text in light colours.
    const QColor disabled(0x80, 0x80, 0x80);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        dark.setColor(QPalette::Disabled, role, disabled);
    dark.setColor(QPalette::Disabled, QPalette::Light, window);
    return dark;
}

/// The style's own palette for the light look, the dark one otherwise.
inline QPalette screenshot(bool dark)
{
    return dark ? Palettes::dark() : QApplication::style()->standardPalette();
}

} // namespace Palettes
