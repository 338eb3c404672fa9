// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringView>

/// Images for the symbol names the views use ("trash", "doc.on.doc", "3.circle" ...): one table maps each to
/// a freedesktop icon name, looked up in the desktop's theme with Breeze behind it. Numbered circles are drawn
/// here; a symbol that no theme has is the style's icon (the file icon, or a closer one for "trash", "xmark"
/// and the sort arrows), so a view never shows an empty button. Main thread only.
namespace Toolcrate::Symbol
{

/// The freedesktop icon names tried for a symbol, best first; empty for symbols drawn here.
QStringList themeNames(QStringView symbol);
/// Whether the symbol has a picture of its own: a numbered circle, or a name of the table that a theme holds.
bool isAvailable(QStringView symbol);
/// The theme behind the desktop's: "breeze", or "breeze-dark" while the application palette is dark.
QString fallbackThemeName();
/// The symbol as an icon that follows the theme.
QIcon icon(QStringView symbol);
/// The symbol drawn `size` pixels square in one colour (for tinted symbols such as the selected stack chip).
QPixmap image(QStringView symbol, int size, const QColor& color, qreal devicePixelRatio = 1.0);

} // namespace Toolcrate::Symbol
