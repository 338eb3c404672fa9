// SPDX-License-Identifier: GPL-3.0-or-later
#include "Pasteboard.h"

#include "Platform/pasteboard/UniformType.h"

#include <QBuffer>
#include <QImageReader>

namespace Platform
{

Pasteboard::~Pasteboard() = default;

namespace
{

/// The item's image types, lossless ones first.
QList<PasteboardType> imageTypes(const PasteboardItem& item)
{
    QList<PasteboardType> types;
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

} // namespace

QList<QImage> Pasteboard::readImages()
{
    QList<QImage> images;
    for (const PasteboardItem& item : items()) {
        for (const PasteboardType& type : imageTypes(item)) {
            std::optional<QByteArray> bytes = item.data(type);
            if (!bytes || bytes->isEmpty())
                continue;
            QBuffer buffer(&*bytes);
            buffer.open(QIODevice::ReadOnly);
            // The reader refuses pictures beyond its allocation limit, so a hostile owner cannot exhaust memory.
            QImageReader reader(&buffer);
            QImage image = reader.read();
            if (!image.isNull()) {
                images.append(std::move(image));
                break;
            }
        }
    }
    return images;
}

} // namespace Platform
