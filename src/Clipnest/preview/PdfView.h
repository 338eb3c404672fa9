// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/ClipboardItem.h"

#include <QWidget>

class QVBoxLayout;

namespace Clipnest
{

class BookmarkService;

/// The preview of a PDF clip: the file found again through its bookmark and shown page by page by the PDF
/// engine, loaded with the first PDF shown. A file that does not open as a PDF is previewed as any other file;
/// without the engine the view says so. The document is opened once, at the first showing. Main thread only.
class PdfView : public QWidget
{
    Q_OBJECT

public:
    PdfView(const ClipboardItem& item, BookmarkService* bookmarks, QWidget* parent = nullptr);

    /// The pages of the document shown; 0 before, or when another view stands in.
    int pageCount() const { return m_pageCount; }
    /// What shows: the engine's view, a file preview in its stead, a message, or none yet.
    QWidget* contentView() const { return m_content; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void load();
    void setContent(QWidget* content);

    ClipboardItem m_item;
    BookmarkService* m_bookmarks;
    QVBoxLayout* m_layout;
    QWidget* m_content = nullptr;
    int m_pageCount = 0;
};

} // namespace Clipnest
