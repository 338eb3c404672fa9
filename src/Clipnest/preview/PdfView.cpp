// SPDX-License-Identifier: GPL-3.0-or-later
#include "PdfView.h"

#include "Clipnest/preview/FileView.h"
#include "Clipnest/preview/PreviewEngines.h"
#include "Platform/base/EngineModule.h"
#include "Platform/base/Log.h"

#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>

namespace Clipnest
{

// Delays opening the document until the first showing, then fills its single layout with one
// widget. load() finds the file through its bookmark and asks the engine for a view; without an
// engine a label stands in, and for a document that does not open, a FileView. Each goes through
// setContent(), and the m_content set there keeps showEvent() from loading again.
PdfView::PdfView(const ClipboardItem& item, BookmarkService* bookmarks, QWidget* parent)
    : QWidget(parent), m_item(item), m_bookmarks(bookmarks), m_layout(new QVBoxLayout(this))
{
    setFocusPolicy(Qt::NoFocus);
    m_layout->setContentsMargins(0, 0, 0, 0);
}

void PdfView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous() && !m_content)
        load();
}

void PdfView::load()
{
    const auto* file = m_item.itemContent.as<ItemContent::File>();
    if (!file)
        return;
    const std::optional<QUrl> url = accessFile(m_bookmarks, file->url);
    // m_content stays null here, so the next showing tries again.
    if (!url)
        return;
    auto* create = Platform::EngineModule::function<PreviewEngines::CreatePdfView>(PreviewEngines::pdfModule.toString(),
                                                                                   PreviewEngines::createPdfViewSymbol);
    if (!create) {
        auto* message = new QLabel(qtTrId("preview.pdfUnavailable"), this);
        message->setAlignment(Qt::AlignCenter);
        message->setWordWrap(true);
        setContent(message);
        return;
    }
    QString error;
    int pages = 0;
    if (QWidget* view = create(url->toLocalFile(), this, &pages, &error)) {
        // Copied only on success, so pageCount() stays 0 beside a message or a file preview.
        m_pageCount = pages;
        setContent(view);
        return;
    }
    // Named .pdf but not a PDF: shown as the file it is.
    qCInfo(Platform::Log::modules).noquote() << "A file clip named as a PDF is previewed as a file:" << error;
    auto* fallback = new FileView(*file, m_bookmarks, this);
    setContent(fallback);
}

void PdfView::setContent(QWidget* content)
{
    m_content = content;
    m_layout->addWidget(content);
    // A child added to a parent already on screen stays hidden until it is shown explicitly.
    content->show();
}

} // namespace Clipnest
