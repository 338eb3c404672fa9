// SPDX-License-Identifier: GPL-3.0-or-later
#include "BarcodeReader.h"

#include "Platform/vision/GrayImage.h"

#include <ZXing/ReadBarcode.h>

namespace Platform::BarcodeReader
{

std::optional<QString> read(const QImage& image)
{
    if (image.isNull())
        return std::nullopt;
    const QImage gray = grayOnWhite(image);
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                static_cast<int>(gray.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::Any);
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    for (const ZXing::Result& result : ZXing::ReadBarcodes(view, hints)) {
        if (!result.isValid())
            continue;
        const std::string text = result.text();
        if (text.empty())
            return std::nullopt;
        return QString::fromStdString(text);
    }
    return std::nullopt;
}

} // namespace Platform::BarcodeReader
