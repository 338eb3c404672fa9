// SPDX-License-Identifier: GPL-3.0-or-later
#include "Images.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::Literals::StringLiterals;

namespace Toolcrate::Images
{

// Recolours, encodes, scales and loads pictures and draws a corner mask; each function works from
// its arguments alone, so the calls need no order. A failed encoding or load comes back as an
// empty optional, while scaling answers a null image or an empty target with a null image.
QImage tinted(const QImage& image, const QColor& color)
{
    QImage copy = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&copy);
    // SourceAtop weighs the colour by the alpha already in the copy, so with an opaque colour a
    // half-transparent pixel ends up half covered by it.
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    painter.fillRect(copy.rect(), color);
    return copy;
}

std::optional<QByteArray> data(const QImage& image, const char* format, double quality)
{
    if (image.isNull())
        return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // The writer counts from 0 to 100, so 0.85 becomes 85 and 1.7 is held at 100.
    writer.setQuality(qBound(0, qRound(quality * 100), 100));
    if (!writer.write(image))
        return std::nullopt;
    return bytes;
}

QImage resized(const QImage& image, const QSize& target, Qt::TransformationMode quality)
{
    if (image.isNull() || target.isEmpty())
        return {};
    const double ratio = std::min(double(target.width()) / image.width(), double(target.height()) / image.height());
    // Truncating keeps both sides within the target, and the floor of 1 saves thin images: 1000x2
    // into 100x100 has ratio 0.1, which gives 100x0, raised to 100x1.
    const QSize size(qMax(1, int(image.width() * ratio)), qMax(1, int(image.height() * ratio)));
    return image.scaled(size, Qt::IgnoreAspectRatio, quality);
}

std::optional<QImage> fromBundleResource(const QString& name)
{
    QFile file(u":/images/"_s + name);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QImageReader reader(&file);
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

RoundedMask roundedMask(int radius)
{
    QImage image(2 * radius, 2 * radius, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(image.rect()), radius, radius);
    painter.fillPath(path, Qt::black);
    return {image, QMargins(radius, radius, radius, radius)};
}

} // namespace Toolcrate::Images
