// SPDX-License-Identifier: GPL-3.0-or-later
#include "Thumbnailer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <array>

namespace Platform::Thumbnailer
{

namespace
{

// One size of the shared cache: its subfolder and the longest side, in pixels, expected of the
// pictures there.
struct CacheSize
{
    const char* folder;
    int pixels;
};

// Must stay in ascending order: cachedThumbnail stops at the first entry large enough.
constexpr std::array<CacheSize, 4> cacheSizes{{{"normal", 128}, {"large", 256}, {"x-large", 512}, {"xx-large", 1024}}};

/// A thumbnail of the shared cache belongs to the file only while its recorded URI and modification time match.
std::optional<QImage> cachedThumbnail(const QFileInfo& file, int pixels)
{
    // The same encoded bytes are hashed into the file name and compared with the recorded URI, so
    // both checks depend on this exact encoding.
    const QByteArray uri = QUrl::fromLocalFile(file.absoluteFilePath()).toEncoded();
    const QString name =
        QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex()) + QStringLiteral(".png");
    const QString root =
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/thumbnails/");
    const QByteArray mtime = QByteArray::number(file.lastModified().toSecsSinceEpoch());

    std::optional<QImage> best;
    for (const CacheSize& size : cacheSizes) {
        QImageReader reader(root + QString::fromLatin1(size.folder) + u'/' + name);
        if (!reader.canRead())
            continue;
        QImage image = reader.read();
        if (image.isNull() || image.text(QStringLiteral("Thumb::URI")).toUtf8() != uri ||
            image.text(QStringLiteral("Thumb::MTime")).toLatin1() != mtime)
            continue;
        // A later match replaces a smaller one. For 300 pixels the search ends at "x-large" (512);
        // if only "normal" and "large" match, the 256 picture is kept.
        best = std::move(image);
        if (size.pixels >= pixels)
            break;
    }
    // Only shrinks; a smaller cached picture is returned at its own size.
    if (best && std::max(best->width(), best->height()) > pixels)
        best = best->scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return best;
}

} // namespace

std::optional<QImage> downsampled(const QString& path, int maxPixelSize)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    if (!reader.canRead() || maxPixelSize <= 0)
        return std::nullopt;
    QSize size = reader.size();
    // Orientation swaps the sides after decoding, but the longer side stays the longer side.
    if (size.isValid() && std::max(size.width(), size.height()) > maxPixelSize) {
        size.scale(maxPixelSize, maxPixelSize, Qt::KeepAspectRatio);
        // Integer scaling can round the short side to zero: 5000x2 limited to 100 becomes 100x0,
        // raised here to 100x1.
        reader.setScaledSize(size.expandedTo(QSize(1, 1)));
    }
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    // Without a size known before decoding, the image was read in full and is shrunk only now.
    if (!size.isValid() && std::max(image.width(), image.height()) > maxPixelSize)
        image = image.scaled(maxPixelSize, maxPixelSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

QSizeF aspectFitSize(QSizeF imageSize, QSizeF bounds)
{
    // The smaller ratio makes both sides fit: 400x200 in 100x100 gives min(0.25, 0.5), so 100x50.
    // The sides of imageSize are divisors and must not be zero.
    const qreal scale = std::min(bounds.width() / imageSize.width(), bounds.height() / imageSize.height());
    return imageSize * scale;
}

std::optional<QImage> thumbnail(const QString& path, QSize pixelSize)
{
    const QFileInfo file(path);
    if (!file.isFile())
        return std::nullopt;
    // The longer side limits both dimensions, so a 200x100 request allows a 200x200 picture.
    const int pixels = std::max(pixelSize.width(), pixelSize.height());
    if (auto image = downsampled(path, pixels))
        return image;
    return cachedThumbnail(file, pixels);
}

} // namespace Platform::Thumbnailer
