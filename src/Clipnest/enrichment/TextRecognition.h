// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace Clipnest
{

class BarcodeService;
class VisionService;

/// What the text of a picture is, for new image clips and for screen text capture.
namespace TextRecognition
{

/// The recognised text (also an empty one), else the payload of a barcode, else none. Waits for both services;
/// call it from a queue of its own, never from theirs.
std::optional<QString> recognizeText(VisionService& vision, BarcodeService& barcodes, const QImage& image);
/// The same with the process-wide services.
std::optional<QString> recognizeText(const QImage& image);

} // namespace TextRecognition

} // namespace Clipnest
