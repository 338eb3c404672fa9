// SPDX-License-Identifier: GPL-3.0-or-later
#include "RichTextView.h"

#include "Clipnest/model/ItemsLoader.h"
#include "Clipnest/preview/PreviewQueue.h"
#include "Clipnest/preview/RichTextDocument.h"

#include <QPointer>
#include <QShowEvent>

namespace Clipnest
{

// Loads a clip's rich text when the view is shown and drops it when the view is hidden. load()
// reads the bytes through PreviewQueue and builds the document in the callback; a generation
// counter, raised by each load and each hide, lets that callback tell whether its result is still
// wanted.
RichTextView::RichTextView(const ClipboardItem& item, Database* database, QWidget* parent)
    : PreviewTextView(parent), m_item(item), m_database(database)
{}

// Defined here because destroying the unique_ptr needs the complete RichTextDocument, which the
// header only declares.
RichTextView::~RichTextView() = default;

void RichTextView::showEvent(QShowEvent* event)
{
    PreviewTextView::showEvent(event);
    // Spontaneous events come from the window system, as when a window is restored; the document
    // was kept through the matching hide, so nothing is read again.
    if (!event->spontaneous())
        load();
}

void RichTextView::hideEvent(QHideEvent* event)
{
    PreviewTextView::hideEvent(event);
    if (event->spontaneous())
        return;
    // Makes a load still under way stale, so it cannot fill the hidden view.
    ++m_generation;
    // The view must let go of the document before it is destroyed on the next line.
    setAttributedString(nullptr);
    m_document.reset();
}

void RichTextView::load()
{
    const quint64 generation = ++m_generation;
    if (!m_database) {
        Q_EMIT loaded();
        return;
    }
    PreviewQueue::runThen(
        this, [database = m_database, item = m_item] { return RichTextService::data(*database, item); },
        [this, generation](std::optional<QByteArray> bytes) {
            // The view was hidden or loaded anew since; this result is dropped and sends no
            // loaded().
            if (generation != m_generation)
                return;
            if (bytes)
                if (auto document = RichTextDocument::fromData(*bytes, m_item.pbTypes)) {
                    m_document = std::move(document);
                    setAttributedString(m_document.get());
                }
            Q_EMIT loaded();
        });
}

} // namespace Clipnest
