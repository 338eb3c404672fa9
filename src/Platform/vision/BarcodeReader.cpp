// SPDX-License-Identifier: GPL-3.0-or-later
#include "BarcodeReader.h"

#include "Platform/base/EngineModule.h"
#include "Platform/vision/VisionModule.h"

namespace Platform::BarcodeReader
{

// Looks up the barcode function in the vision module and lets it decode the image. A null image,
// an unavailable function and a failed read all end in an empty optional.
std::optional<QString> read(const QImage& image)
{
    if (image.isNull())
        return std::nullopt;
    auto* reader = EngineModule::function<VisionModule::ReadBarcode>(VisionModule::name.toString(),
                                                                     VisionModule::readBarcodeSymbol);
    QString text;
    if (!reader || !reader(image, &text))
        return std::nullopt;
    return text;
}

} // namespace Platform::BarcodeReader
