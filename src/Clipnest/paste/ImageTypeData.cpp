// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImageTypeData.h"

#include "Platform/pasteboard/UniformType.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest::ImageTypeData
{

namespace
{

// Answers a request for an image type from stored picture bytes. `formatOf` maps the type to a
// format name, and `bytes` compares it with the format the reader detects, converting only when
// they differ. An empty result means the type can't be served.
struct Format
{
    const char* type;
    const char* format;
};

constexpr std::array formats = {
    Format{"public.png", "png"},         Format{"public.jpeg", "jpeg"},      Format{"public.tiff", "tiff"},
    Format{"com.compuserve.gif", "gif"}, Format{"com.microsoft.bmp", "bmp"}, Format{"org.webmproject.webp", "webp"},
};

} // namespace

QByteArray formatOf(const QString& type)
{
    for (const Format& format : formats) {
        if (type == QLatin1StringView(format.type))
            return format.format;
    }
    // Six is the length of "image/", so "image/PNG" gives "png"; "image/" alone gives an empty
    // name, which `bytes` answers with nothing.
    if (type.startsWith(u"image/"_s))
        return type.mid(6).toLatin1().toLower();
    return {};
}

std::optional<QByteArray> bytes(const QByteArray& stored, const QString& type)
{
    // This must come before the format lookup, because a type without a format of its own would be
    // refused there.
    if (type == Platform::UniformType::image())
        return stored;
    const QByteArray wanted = formatOf(type);
    if (wanted.isEmpty())
        return std::nullopt;
    QByteArray input = stored;
    QBuffer in(&input);
    in.open(QIODevice::ReadOnly);
    QImageReader reader(&in);
    const QByteArray storedFormat = reader.format().toLower();
    // Matching bytes go out untouched, which spares a lossy picture a second encoding. "jpg" and
    // "jpeg" name the same format.
    if (storedFormat == wanted || (wanted == "jpeg" && storedFormat == "jpg"))
        return stored;
    // Asked before decoding, so a format that can't be written doesn't cost a full read of the
    // picture.
    if (!QImageWriter::supportedImageFormats().contains(wanted))
        return std::nullopt;
    // The reader's allocation limit keeps a huge stored picture from exhausting memory here.
    const QImage image = reader.read();
    // Bytes that are damaged, of unknown format or over the reader's limit give a null image.
    if (image.isNull())
        return std::nullopt;
    QByteArray converted;
    QBuffer out(&converted);
    out.open(QIODevice::WriteOnly);
    QImageWriter writer(&out, wanted);
    if (!writer.write(image))
        return std::nullopt;
    return converted;
}

} // namespace Clipnest::ImageTypeData
