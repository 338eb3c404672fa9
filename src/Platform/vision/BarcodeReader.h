// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace Platform
{

/// Reads barcodes of every symbology ZXing knows (QR, Data Matrix, Aztec, PDF417, EAN, Code 128 ...).
/// Stateless; calls may come from any thread at once.
namespace BarcodeReader
{

/// The payload text of the first barcode found, or none when there is none or it carries no text.
std::optional<QString> read(const QImage& image);

} // namespace BarcodeReader

} // namespace Platform
