// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <optional>

namespace Platform
{

/// Image data as an owner offered it, with the size its header gives. Reading the header is cheap; the pixels
/// are decoded only on request. A plain value; any thread.
class EncodedImage
{
public:
    /// None when no image reader recognises the data, it has no size, or the decoded picture would exceed the
    /// image reader's allocation limit.
    static std::optional<EncodedImage> fromData(QByteArray data);

    const QByteArray& data() const { return m_data; }
    /// The reader's name for the format, such as "png".
    const QByteArray& format() const { return m_format; }
    QSize size() const { return m_size; }

    /// The pixels, within the image reader's allocation limit; null when the body does not decode after all.
    QImage decode() const;

private:
    EncodedImage(QByteArray data, QByteArray format, QSize size)
        : m_data(std::move(data)), m_format(std::move(format)), m_size(size)
    {}

    QByteArray m_data;
    QByteArray m_format;
    QSize m_size;
};

} // namespace Platform
