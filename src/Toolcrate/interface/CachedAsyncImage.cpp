// SPDX-License-Identifier: GPL-3.0-or-later
#include "CachedAsyncImage.h"

#include "Platform/base/DispatchQueue.h"
#include "Toolcrate/foundation/ImageCache.h"

#include <QStackedLayout>

namespace Toolcrate
{

// Requests a URL's picture from a cache and swaps a placeholder for a widget built from the
// answer. Showing the widget or giving it a different URL starts a load; the answer is handed to
// the main queue, and there it counts only if the widget still exists and still wants that URL.
CachedAsyncImage::CachedAsyncImage(ImageCache& cache, std::optional<QUrl> url, Content content, Placeholder placeholder,
                                   QWidget* parent)
    : QWidget(parent), m_cache(cache), m_url(std::move(url)), m_content(std::move(content)),
      m_layout(new QStackedLayout(this)), m_placeholder(placeholder())
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(m_placeholder);
}

QWidget* CachedAsyncImage::shownView() const
{
    return m_layout->currentWidget();
}

void CachedAsyncImage::setUrl(std::optional<QUrl> url)
{
    if (!url || url == m_url)
        return;
    m_url = std::move(url);
    load();
}

void CachedAsyncImage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    load();
}

void CachedAsyncImage::load()
{
    if (!m_url)
        return;
    // The guarded pointer turns null if the widget dies first, and the copied URL records what
    // this request was for.
    m_cache.loadedImage(*m_url, [self = QPointer(this), url = *m_url](std::optional<QImage> image) {
        Platform::DispatchQueue::main().async([self, url, image = std::move(image)]() mutable {
            if (self && self->m_url == url)
                self->setImage(std::move(image));
        });
    });
}

void CachedAsyncImage::setImage(std::optional<QImage> image)
{
    m_image = std::move(image);
    // Deferred deletion keeps the old view alive until control returns to the event loop, after
    // its replacement is showing.
    if (m_contentView)
        m_contentView->deleteLater();
    if (m_image) {
        m_contentView = m_content(*m_image);
        m_layout->addWidget(m_contentView);
        m_layout->setCurrentWidget(m_contentView);
    } else {
        m_layout->setCurrentWidget(m_placeholder);
    }
    emit loaded();
}

} // namespace Toolcrate
