// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

/// Stored picture bytes offered under an image type: a reader that asks for a type gets bytes in that type's
/// format, converted when the stored ones are in another, and nothing when the format is unknown or has no
/// encoder here.
namespace Clipnest::ImageTypeData
{

/// The image-reader format name of an image pasteboard type ("png" for "public.png" and for "image/png"); empty
/// when the type names no format of its own.
QByteArray formatOf(const QString& type);

/// `stored` as the data of `type`; the general image type takes them as they are.
std::optional<QByteArray> bytes(const QByteArray& stored, const QString& type);

} // namespace Clipnest::ImageTypeData
