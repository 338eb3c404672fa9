// SPDX-License-Identifier: GPL-3.0-or-later
#include "TextRecognition.h"

#include "Clipnest/enrichment/BarcodeService.h"
#include "Clipnest/enrichment/VisionService.h"

namespace Clipnest::TextRecognition
{

// Tries text recognition first and the barcode reader only when that gives none, one after the
// other.
std::optional<QString> recognizeText(VisionService& vision, BarcodeService& barcodes, const QImage& image)
{
    if (image.isNull())
        return std::nullopt;
    // This tests the optional, not the string: an empty text is returned and no barcode is read.
    if (std::optional<QString> text = vision.recognizeTextNow(image))
        return text;
    return barcodes.readNow(image);
}

std::optional<QString> recognizeText(const QImage& image)
{
    return recognizeText(VisionService::shared(), BarcodeService::shared(), image);
}

} // namespace Clipnest::TextRecognition
