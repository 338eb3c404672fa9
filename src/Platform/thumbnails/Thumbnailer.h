// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <optional>

namespace Platform
{

/// Small pictures of files, decoded at the size asked for rather than scaled down from a full decode.
/// Stateless; calls may come from any thread at once.
namespace Thumbnailer
{

/// The first image of an image file, turned upright, no larger than `maxPixelSize` on its longer side (a smaller
/// image keeps its size); none when the file does not decode.
std::optional<QImage> downsampled(const QString& path, int maxPixelSize);

/// `imageSize` scaled, up or down, to touch `bounds` on one side while keeping its proportions.
QSizeF aspectFitSize(QSizeF imageSize, QSizeF bounds);

/// A picture of any file at most `pixelSize` large: images are decoded small, other files are looked up in the
/// desktop's shared thumbnail cache (only entries made for the file as it is now). None where neither serves,
/// so the caller shows the file's icon.
std::optional<QImage> thumbnail(const QString& path, QSize pixelSize);

} // namespace Thumbnailer

} // namespace Platform
