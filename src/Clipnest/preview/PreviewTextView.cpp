// SPDX-License-Identifier: GPL-3.0-or-later
#include "PreviewTextView.h"

#include "Toolcrate/interface/TextStyle.h"

#include <QApplication>
#include <QTextDocument>

namespace Clipnest
{

PreviewTextView::PreviewTextView(QWidget* parent) : QTextEdit(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
    setFrameShape(QFrame::NoFrame);
    // No background of its own: only the base role is set, so the text colour still follows the window's palette.
    QPalette clear = palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    setPalette(clear);
    viewport()->setAutoFillBackground(false);
    setFont(Toolcrate::TextStyles::font(Toolcrate::TextStyle::body, QApplication::font()));
    setViewportMargins(0, 0, 0, 0);
    document()->setDocumentMargin(inset);
    setLineWrapMode(QTextEdit::WidgetWidth);
}

void PreviewTextView::setString(const QString& string)
{
    if (toPlainText() != string || document()->isEmpty() != string.isEmpty())
        setPlainText(string);
    document()->setDocumentMargin(inset);
}

void PreviewTextView::setAttributedString(QTextDocument* document)
{
    if (document == this->document())
        return;
    if (!document) {
        // A fresh document of the view's own, so the caller may delete theirs.
        setDocument(nullptr);
        this->document()->setDocumentMargin(inset);
        return;
    }
    document->setDocumentMargin(inset);
    document->setDefaultFont(font());
    setDocument(document);
}

void PreviewTextView::setEditable(bool isEditable)
{
    setReadOnly(!isEditable);
    setTextInteractionFlags(isEditable ? Qt::TextEditorInteraction
                                       : Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
}

QVariant PreviewTextView::loadResource(int type, const QUrl& name)
{
    // Clip text is outside input: an image or style sheet it names is never fetched, from a file or the network.
    Q_UNUSED(type);
    Q_UNUSED(name);
    return {};
}

} // namespace Clipnest
