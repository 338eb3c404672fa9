// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImageView.h"

#include "Clipnest/enrichment/ImageService.h"
#include "Clipnest/preview/PreviewQueue.h"

#include <QShowEvent>

namespace Clipnest
{

// Fetches a clip's thumbnail on the preview queue when shown and drops it when hidden. Both events
// advance one generation counter, so a decode that finishes after a hide or a newer showing is
// ignored.
ImageView::ImageView(const ItemContent::Image& image, ImageService* images, QWidget* parent)
    : PictureView(padding, parent), m_content(image), m_images(images)
{}

void ImageView::showEvent(QShowEvent* event)
{
    PictureView::showEvent(event);
    if (event->spontaneous())
        return;
    const quint64 generation = ++m_generation;
    if (!m_images) {
        Q_EMIT loaded();
        return;
    }
    // The job holds a copy of the content but only a pointer to the service, which must outlive
    // it.
    PreviewQueue::runThen(
        this, [images = m_images, content = m_content] { return images->thumbnail(content, requestedSize); },
        [this, generation](std::optional<QImage> image) {
            if (generation != m_generation)
                return;
            // No result becomes a null image, and `loaded` still follows.
            setImage(image.value_or(QImage()));
            Q_EMIT loaded();
        });
}

void ImageView::hideEvent(QHideEvent* event)
{
    PictureView::hideEvent(event);
    if (event->spontaneous())
        return;
    ++m_generation;
    setImage(QImage());
}

} // namespace Clipnest
