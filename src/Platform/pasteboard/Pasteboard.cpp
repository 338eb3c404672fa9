// SPDX-License-Identifier: GPL-3.0-or-later
#include "Pasteboard.h"

#include "Platform/pasteboard/UniformType.h"

#include <QBuffer>
#include <QImageReader>

namespace Platform
{

// Turns the items a backend returns into URLs, text and pictures, and passes change reports on to
// a single handler. Each of these readers asks for the items once and works on that list, so its
// answer never mixes two fetches. Both picture readers go through firstImagePerItem, which takes
// an item's types in the order imageTypes gives and leaves it to the callback how bytes become a
// picture.
Pasteboard::Pasteboard() = default;

Pasteboard::~Pasteboard() = default;

// Waits for a handler call in progress, because notifyChanged keeps the same mutex through the
// call. Once this returns, the handler it replaced is no longer running. A handler must not call
// this itself: the mutex is not recursive.
void Pasteboard::setChangeHandler(ChangeHandler handler)
{
    std::lock_guard lock(m_handlerMutex);
    m_changeHandler = std::move(handler);
}

bool Pasteboard::takeOver(QList<PasteboardItem> items, qint64 count)
{
    if (changeCount() != count)
        return false;
    write(std::move(items));
    return true;
}

void Pasteboard::notifyChanged(const Change& change)
{
    std::lock_guard lock(m_handlerMutex);
    if (m_changeHandler)
        m_changeHandler(change);
}

namespace
{

/// Stands in for the general pasteboard where there is no display: no owner, ever.
class EmptyPasteboard final : public Pasteboard
{
public:
    qint64 changeCount() const override { return 0; }
    QList<PasteboardItem> items() override { return {}; }
    void write(QList<PasteboardItem>) override {}
    void writeObject(PasteboardItem) override {}
    bool clearContents() override { return true; }
};

/// The item's image types, lossless ones first.
QList<PasteboardType> imageTypes(const PasteboardItem& item)
{
    QList<PasteboardType> types;
    // PNG and TIFF come first whatever the owner's order: JPEG, TIFF, PNG becomes PNG, TIFF, JPEG.
    for (const PasteboardType& preferred : {PasteboardType::png(), PasteboardType::tiff()}) {
        if (item.hasType(preferred))
            types.append(preferred);
    }
    for (const PasteboardType& type : item.types()) {
        if (!types.contains(type) && UniformType::conformsTo(type.identifier(), UniformType::image()))
            types.append(type);
    }
    return types;
}

/// Per item, what `read` makes of the first of its image types that gives anything.
template <typename Read> auto firstImagePerItem(const QList<PasteboardItem>& items, Read read)
{
    // The element type is whatever the optional returned by the callback holds, so one template
    // serves decoded and encoded pictures.
    QList<typename std::invoke_result_t<Read, QByteArray&>::value_type> images;
    for (const PasteboardItem& item : items) {
        for (const PasteboardType& type : imageTypes(item)) {
            std::optional<QByteArray> bytes = item.data(type);
            if (!bytes || bytes->isEmpty())
                continue;
            // Bytes the callback cannot use lead on to the item's next type; the break keeps it to
            // one picture per item.
            if (auto image = read(*bytes)) {
                images.append(std::move(*image));
                break;
            }
        }
    }
    return images;
}

} // namespace

std::unique_ptr<Pasteboard> Pasteboard::empty()
{
    return std::make_unique<EmptyPasteboard>();
}

std::optional<QUrl> Pasteboard::fileUrl()
{
    const QList<PasteboardItem> current = items();
    if (current.isEmpty())
        return std::nullopt;
    return current.first().fileUrl();
}

QList<QUrl> Pasteboard::readUrls()
{
    const PasteboardType webUrl(UniformType::url());
    QList<QUrl> urls;
    for (const PasteboardItem& item : items()) {
        std::optional<QUrl> url;
        // A file URL decides alone: when it is bad, the item's web URL is not tried. Items with
        // neither type are passed over and do not empty the result.
        if (item.hasType(PasteboardType::fileUrl()))
            url = item.fileUrl();
        else if (const std::optional<QString> text = item.hasType(webUrl) ? item.string(webUrl) : std::nullopt)
            url = QUrl(*text, QUrl::StrictMode);
        else if (item.hasType(webUrl))
            return {};
        else
            continue;
        // Strict parsing still takes a bare word such as notes.txt as a valid relative URL; the
        // test for a missing scheme is what rejects it.
        if (!url || !url->isValid() || url->isRelative())
            return {};
        urls.append(*url);
    }
    return urls;
}

std::optional<QString> Pasteboard::plainText()
{
    const QList<PasteboardItem> current = items();
    if (current.isEmpty())
        return std::nullopt;
    return current.first().string();
}

QList<QImage> Pasteboard::readImages()
{
    return firstImagePerItem(items(), [](QByteArray& bytes) -> std::optional<QImage> {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        // The reader refuses pictures beyond its allocation limit, so a hostile owner cannot exhaust memory.
        QImageReader reader(&buffer);
        QImage image = reader.read();
        if (image.isNull())
            return std::nullopt;
        return image;
    });
}

QList<EncodedImage> Pasteboard::readEncodedImages()
{
    // Moving the bytes out is fine because they are the loop's own copy, fetched anew for each
    // type.
    return firstImagePerItem(items(), [](QByteArray& bytes) { return EncodedImage::fromData(std::move(bytes)); });
}

} // namespace Platform
