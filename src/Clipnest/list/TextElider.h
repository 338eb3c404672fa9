// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QFont;
class QPainter;
class QRect;

/// Fits clip previews into cells. Lines break where Unicode allows (words, ideographs), a cut never splits a
/// user-perceived character (an emoji sequence, a letter with its marks), and a cut line ends in an ellipsis.
namespace Clipnest::TextElider
{

/// `text` on one line of at most `width` pixels; line breaks count as spaces.
QString elided(const QString& text, const QFont& font, int width, Qt::TextElideMode mode = Qt::ElideRight);
/// Draws `text` wrapped into `rect` with the painter's pen, keeping its line breaks; the last line that fits
/// ends in an ellipsis when text is left over. Returns the height used.
int drawWrapped(QPainter& painter, const QString& text, const QRect& rect, const QFont& font);

} // namespace Clipnest::TextElider
