// SPDX-License-Identifier: GPL-3.0-or-later
#include "TextElider.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

namespace Clipnest::TextElider
{

namespace
{

QString oneLine(QString text)
{
    for (QChar& c : text)
        if (c == u'\n' || c == u'\r' || c == u'\t' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    return text;
}

} // namespace

QString elided(const QString& text, const QFont& font, int width, Qt::TextElideMode mode)
{
    // The font metrics cut at grapheme boundaries, so a cut never splits a character.
    return QFontMetrics(font).elidedText(oneLine(text), mode, std::max(width, 0));
}

int drawWrapped(QPainter& painter, const QString& text, const QRect& rect, const QFont& font)
{
    QString laid = text;
    laid.replace(u'\r', u' ').replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(laid, font, painter.device());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const QFontMetrics metrics(font);
    const qreal lineHeight = metrics.lineSpacing();
    qreal y = 0;
    int lastStart = -1;
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(rect.width());
        if (y + 2 * lineHeight > rect.height() && y + lineHeight <= rect.height()) {
            // The last line that fits takes whatever is left, elided.
            lastStart = line.textStart();
            line.setLineWidth(1e6);
            line.setPosition(QPointF(0, y));
            y += lineHeight;
            break;
        }
        if (y + lineHeight > rect.height())
            break;
        line.setPosition(QPointF(0, y));
        y += lineHeight;
    }
    layout.endLayout();
    const int lines = layout.lineCount();
    for (int i = 0; i < lines; ++i) {
        const QTextLine line = layout.lineAt(i);
        if (line.textStart() == lastStart) {
            const QString rest = laid.mid(lastStart);
            const QString shown = elided(rest, font, rect.width());
            painter.drawText(QPointF(rect.left(), rect.top() + line.y() + metrics.ascent()), shown);
            continue;
        }
        line.draw(&painter, rect.topLeft());
    }
    return static_cast<int>(y);
}

} // namespace Clipnest::TextElider
