// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTextEdit>

class QTextDocument;

namespace Clipnest
{

/// A scrolling text view without a background that never takes the keyboard focus: body text in the palette's
/// text colour, 16 pixels of inset, read-only unless asked. It shows a plain string or a document of the
/// caller's (rich text), which it does not own. Main thread only.
class PreviewTextView : public QTextEdit
{
    Q_OBJECT

public:
    static constexpr int inset = 16;

    explicit PreviewTextView(QWidget* parent = nullptr);

    /// Shows `string` as plain text.
    void setString(const QString& string);
    /// Shows `document` (kept by the caller, who must keep it alive while it is shown) instead of a string;
    /// none gives the view an empty document of its own again.
    void setAttributedString(QTextDocument* document);
    void setEditable(bool isEditable);

protected:
    QVariant loadResource(int type, const QUrl& name) override;
};

} // namespace Clipnest
