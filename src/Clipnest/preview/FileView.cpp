// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileView.h"

#include "Clipnest/enrichment/BookmarkService.h"
#include "Clipnest/preview/FilePreviewView.h"

#include <QShowEvent>
#include <QVBoxLayout>

namespace Clipnest
{

namespace
{
// Looks a clip's file up each time the view is shown and passes the result to a nested preview,
// which is visible only when a file was found.
constexpr int padding = 8;
}

std::optional<QUrl> accessFile(BookmarkService* bookmarks, const QUrl& url)
{
    // Without a service nothing can be looked up, so a local URL is taken as it is, without a
    // check that the file exists.
    if (!bookmarks)
        return url.isLocalFile() ? std::optional<QUrl>(url) : std::nullopt;
    const QList<QUrl> found = bookmarks->access({url});
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

FileView::FileView(const ItemContent::File& file, BookmarkService* bookmarks, QWidget* parent)
    : QWidget(parent), m_file(file), m_bookmarks(bookmarks), m_filePreview(new FilePreviewView(this))
{
    setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->addWidget(m_filePreview);
    m_filePreview->hide();
}

void FileView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    m_url = accessFile(m_bookmarks, m_file.url);
    // The URL goes in before the preview is made visible: on the first showing the hidden preview
    // only stores it, and becoming visible starts the load.
    if (m_url)
        m_filePreview->setPreviewItem(*m_url);
    m_filePreview->setVisible(m_url.has_value());
}

} // namespace Clipnest
