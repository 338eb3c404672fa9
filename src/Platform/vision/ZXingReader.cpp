// SPDX-License-Identifier: GPL-3.0-or-later
// The barcode reader of the module "clipnest-vision".
#include "Platform/vision/GrayImage.h"
#include "Platform/vision/VisionModule.h"

#include <ZXing/ReadBarcode.h>

// Flattens the image to 8-bit gray over white, lets ZXing search it and hands back the text of the
// first valid result. `text` is written only when the function returns true.
extern "C" bool clipnest_vision_read_barcode(const QImage& image, QString* text)
{
    if (image.isNull())
        return false;
    const QImage gray = Platform::grayOnWhite(image);
    // The view borrows the pixels of `gray`, which must outlive it; rows may be padded, hence the
    // explicit stride.
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                static_cast<int>(gray.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::Any);
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    for (const ZXing::Result& result : ZXing::ReadBarcodes(view, hints)) {
        if (!result.isValid())
            continue;
        const std::string found = result.text();
        // A valid barcode without text ends the search; later results are not tried.
        if (found.empty())
            return false;
        *text = QString::fromStdString(found);
        return true;
    }
    return false;
}
