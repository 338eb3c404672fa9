// SPDX-License-Identifier: GPL-3.0-or-later
#include "CopyService.h"

#include "Clipnest/paste/DragPasteboardItem.h"
#include "Clipnest/paste/PasteboardWritingItem.h"
#include "Platform/pasteboard/Pasteboard.h"

#include <QBuffer>
#include <QPointer>

#include <future>

namespace Clipnest
{

using Platform::PasteboardItem;
using Platform::PasteboardType;

namespace
{

// Turns clips, stack entries and plain strings into pasteboard items and writes them in the order
// asked for. The copy methods differ only in the gather function they pass to `write`, which runs
// it on the serial queue and then replaces the pasteboard's contents on the main thread. Slow work
// such as transforms, store reads and image encoding therefore stays in the gather step. Drags
// skip `write`: their data is gathered on the same queue but handed to the caller or to a waiting
// provider, so a drag also waits behind copies queued before it.
PasteboardItem stringItem(const QString& text)
{
    return PasteboardItem::withData({{PasteboardType::string(), text.toUtf8()}});
}

PasteboardItem fileItem(const QUrl& url)
{
    return PasteboardItem::withData({{PasteboardType::fileUrl(), url.toEncoded()}});
}

// Gives nothing when the image can't be encoded, as with a null image; the caller then leaves it
// out instead of offering empty data.
std::optional<PasteboardItem> imageItem(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return std::nullopt;
    return PasteboardItem::withData({{PasteboardType::png(), png}});
}

std::pair<PasteboardType, QByteArray> ownMarker()
{
    return {PasteboardType::fromClipnest(), QByteArrayLiteral("1")};
}

} // namespace

// An empty `transform` is replaced by one that returns its text unchanged, so the gather functions
// can call `m_transform` without checking it.
CopyService::CopyService(Platform::Pasteboard& pasteboard, TextTransform transform, CopySources sources,
                         QObject* parent)
    : QObject(parent), m_pasteboard(pasteboard),
      m_transform(transform ? std::move(transform) : TextTransform([](const QString& text) { return text; })),
      m_sources(std::move(sources))
{}

CopyService::~CopyService()
{
    uninstall(this);
}

void CopyService::copy(const QList<ClipboardItem>& items, Done done)
{
    // The gather function holds its own copy of the list, since it runs on the queue after this
    // call may have returned.
    write(
        [this, items] {
            QList<PasteboardItem> written;
            for (const ClipboardItem& item : items) {
                PasteboardWritingItem writer(item, PasteboardWritingItem::PreData::make(item, m_sources, m_transform));
                written.append(writer.pasteboardItem());
                // File URLs become items of their own behind their clip: a clip with two files
                // adds three items, the clip, the first file and the second.
                for (const QUrl& url : writer.preData().files)
                    written.append(fileItem(url));
            }
            return withExtraTypes(std::move(written), {ownMarker()});
        },
        std::move(done));
}

void CopyService::copyRaw(const QList<ClipboardItem>& items, Done done)
{
    write(
        [this, items] {
            QList<PasteboardItem> written;
            for (const ClipboardItem& item : items)
                written.append(stringItem(m_transform(m_sources.withWholeText(item).string)));
            QList<std::pair<PasteboardType, QByteArray>> markers;
            // `first()` needs a list that isn't empty; without clips only the own marker is passed
            // on.
            if (!items.isEmpty())
                markers.append({PasteboardType::source(), items.first().appBundleId.toUtf8()});
            markers.append(ownMarker());
            return withExtraTypes(std::move(written), markers);
        },
        std::move(done));
}

void CopyService::copyStack(const QList<PasteStack::Item>& items, Done done)
{
    write(
        [this, items] {
            QStringList texts;
            for (const PasteStack::Item& item : items)
                texts.append(item.text);
            // Joining comes before the transform, so entries "a" and "b" reach it once, as "a", a
            // line feed and "b", and not as two separate texts.
            return withExtraTypes({stringItem(m_transform(texts.join(u'\n')))}, {ownMarker()});
        },
        std::move(done));
}

void CopyService::copyText(const QString& text, Done done)
{
    write([text] { return withExtraTypes({stringItem(text)}, {ownMarker()}); }, std::move(done));
}

void CopyService::copyStackItem(const PasteStack::Item& item, Done done)
{
    write(
        [this, item] {
            QList<PasteboardItem> written;
            for (const PasteStack::PasteboardWriter& writer : item.pasteboardWriters(m_transform)) {
                // A writer holds either text or an image, so once it isn't a string
                // `std::get<QImage>` can't fail. An image that can't be encoded is skipped and the
                // entry's text is still written.
                if (const auto* text = std::get_if<QString>(&writer))
                    written.append(stringItem(*text));
                else if (std::optional<PasteboardItem> image = imageItem(std::get<QImage>(writer)))
                    written.append(*image);
            }
            return withExtraTypes(std::move(written), {ownMarker()});
        },
        std::move(done));
}

void CopyService::makeDragItem(const ClipboardItem& item, QObject* context,
                               std::function<void(DragPasteboardItem)> done)
{
    // The guard is tested on the main thread, just before `done` is called. If `context` has gone
    // by then, the gathered item is dropped and `done` never runs.
    QPointer<QObject> guard(context);
    m_queue.async([this, item, guard, done = std::move(done)]() mutable {
        DragPasteboardItem dragItem = DragPasteboardItem::gather(item, m_sources, m_transform);
        Platform::DispatchQueue::main().async(
            [guard, done = std::move(done), dragItem = std::move(dragItem)]() mutable {
                if (guard)
                    done(std::move(dragItem));
            });
    });
}

Platform::PasteboardItem CopyService::dragPasteboardItem(const ClipboardItem& item)
{
    // The promise is shared because the queued task must be copyable. Once this method returns
    // only that task holds it, so a task dropped unrun breaks the promise and wakes a waiting
    // provider. The shared future lets the provider read the result once for each type asked for.
    auto promise = std::make_shared<std::promise<DragPasteboardItem>>();
    std::shared_future<DragPasteboardItem> gathered = promise->get_future().share();
    m_queue.async(
        [this, item, promise] { promise->set_value(DragPasteboardItem::gather(item, m_sources, m_transform)); });
    // The type list comes from the record alone, so the item can be returned before anything is
    // gathered.
    return PasteboardItem(DragPasteboardItem::types(item),
                          [item, gathered](const PasteboardType& type) -> std::optional<QByteArray> {
                              // The record's start is no answer for the text: the gathered item has it whole.
                              const bool waitsForText = !item.hasWholeString && type == PasteboardType::string();
                              // For a clip with only its start loaded, the plain string waits for
                              // the gathered item, while the marker, source and id are still
                              // answered at once from the record.
                              if (!waitsForText)
                                  if (std::optional<QByteArray> direct = DragPasteboardItem::directData(item, type))
                                      return direct;
                              // The limit applies to each request: a target asking for three types
                              // that aren't ready may wait up to three times 2000 ms. After the
                              // gathering ends, requests pass without waiting.
                              if (gathered.wait_for(dragDataWait) != std::future_status::ready)
                                  return std::nullopt;
                              // A broken promise also counts as ready, so it shows up here as an
                              // exception from `get()`.
                              try {
                                  if (waitsForText)
                                      return DragPasteboardItem::directData(gathered.get().clipboardItem(), type);
                                  return gathered.get().provideData(type.identifier());
                              } catch (const std::future_error&) {
                                  return std::nullopt; // the service went before it gathered
                              }
                          });
}

void CopyService::write(std::function<QList<PasteboardItem>()> gather, Done done)
{
    // The serial queue keeps writes in the order asked for; the main queue keeps that order for the
    // replacements themselves, each one whole.
    m_queue.async([this, self = QPointer(this), gather = std::move(gather), done = std::move(done)]() mutable {
        QList<PasteboardItem> items = gather();
        Platform::DispatchQueue::main().async([this, self, items = std::move(items), done = std::move(done)]() mutable {
            // `self` is tested before `m_pasteboard` is touched, because the service may go
            // between gathering and this step; then neither the write nor `done` happens.
            if (!self)
                return;
            // The write comes before `done`, so a caller that pastes from `done` finds the new
            // contents in place.
            m_pasteboard.write(std::move(items));
            if (done)
                done();
        });
    });
}

} // namespace Clipnest
