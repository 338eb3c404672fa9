// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QMargins>
#include <QSize>
#include <QString>

#include <optional>

/// Picture steps shared by the windows and the capture engine. Any thread: nothing here draws on screen.
namespace Toolcrate::Images
{

/// A copy with every pixel that is not fully transparent painted in `color`, its transparency kept.
QImage tinted(const QImage& image, const QColor& color);
/// The image encoded as `format` ("png", "jpeg" ...) at `quality` 0 to 1 (for formats that have one); none
/// for a null image or a format without an encoder.
std::optional<QByteArray> data(const QImage& image, const char* format, double quality = 1.0);
/// A copy that fits `target` with its aspect ratio kept: never larger than the target in either direction.
QImage resized(const QImage& image, const QSize& target, Qt::TransformationMode quality = Qt::SmoothTransformation);
/// The image of the resource named exactly `name` under ":/images/" (its extension included); none when it is
/// missing or no image.
std::optional<QImage> fromBundleResource(const QString& name);

/// A mask for rounded corners of `radius`: opaque inside the rounded square, transparent outside, with the
/// insets that keep its corners when it is stretched over a larger area.
struct RoundedMask
{
    QImage image;
    QMargins capInsets;
};
RoundedMask roundedMask(int radius);

} // namespace Toolcrate::Images
