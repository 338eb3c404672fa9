// SPDX-License-Identifier: GPL-3.0-or-later
#include "TextElider.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

using namespace Qt::Literals::StringLiterals;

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
    laid.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n').replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(laid, font, painter.device());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const QFontMetrics metrics(font);
    const qreal lineHeight = metrics.lineSpacing();
    // The leading below the last line is not drawn, so a line fits once its ascent and descent do.
    const auto fits = [&](qreal top) { return top + metrics.height() <= rect.height(); };
    qreal y = 0;
    int lastStart = -1;
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        if (!fits(y))
            break;
        line.setLineWidth(rect.width());
        line.setPosition(QPointF(0, y));
        y += lineHeight;
        if (!fits(y) && line.textStart() + line.textLength() < laid.size()) {
            // The last line that fits ends in an ellipsis, as text is left over.
            lastStart = line.textStart();
            break;
        }
    }
    layout.endLayout();
    const int lines = layout.lineCount();
    for (int i = 0; i < lines; ++i) {
        const QTextLine line = layout.lineAt(i);
        if (line.textStart() == lastStart) {
            // The rest of the line's paragraph, cut where it leaves the width, and marked cut in any case.
            QString rest = laid.mid(lastStart);
            const qsizetype lineBreak = rest.indexOf(QChar::LineSeparator);
            if (lineBreak >= 0)
                rest.truncate(lineBreak);
            const QString shown = metrics.elidedText(rest + QChar(0x2026), Qt::ElideRight, rect.width());
            painter.drawText(QPointF(rect.left(), rect.top() + line.y() + metrics.ascent()), shown);
            continue;
        }
        line.draw(&painter, rect.topLeft());
    }
    return static_cast<int>(std::min<qreal>(y, rect.height()));
}

} // namespace Clipnest::TextElider
