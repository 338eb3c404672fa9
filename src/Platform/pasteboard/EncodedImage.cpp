// SPDX-License-Identifier: GPL-3.0-or-later
#include "EncodedImage.h"

#include "Platform/base/Log.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>

namespace Platform
{

std::optional<EncodedImage> EncodedImage::fromData(QByteArray data)
{
    if (data.isEmpty())
        return std::nullopt;
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (!reader.canRead())
        return std::nullopt;
    QSize size = reader.size();
    if (!size.isValid()) {
        // A format whose header tells no size is decoded once to learn it.
        const QImage decoded = reader.read();
        if (decoded.isNull())
            return std::nullopt;
        size = decoded.size();
    }
    if (size.isEmpty())
        return std::nullopt;
    // The same refusal the reader makes when decoding, so a hostile owner's claimed giant is no picture here
    // either.
    const QImage::Format format = reader.imageFormat();
    const qint64 bitsPerPixel = format == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(format).bitsPerPixel();
    const qint64 bytes = qint64(size.width()) * size.height() * std::max<qint64>(bitsPerPixel, 8) / 8;
    if (QImageReader::allocationLimit() > 0 && bytes > qint64(QImageReader::allocationLimit()) * 1024 * 1024) {
        qCWarning(Log::pasteboard).noquote()
            << "A copied picture of" << size.width() << "x" << size.height() << "pixels is over the decoding limit of"
            << QImageReader::allocationLimit() << "MB; it is not kept";
        return std::nullopt;
    }
    QByteArray name = reader.format();
    return EncodedImage(std::move(data), std::move(name), size);
}

QImage EncodedImage::decode() const
{
    QBuffer buffer;
    buffer.setData(m_data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, m_format);
    return reader.read();
}

} // namespace Platform
