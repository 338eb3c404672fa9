// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/base/DispatchQueue.h"
#include "Platform/base/ServiceSlot.h"

#include <QImage>
#include <QString>

#include <functional>
#include <optional>

namespace Clipnest
{

/// Reads the payload of the first barcode in a picture, one picture at a time, on its serial queue
/// "BarcodeService".
class BarcodeService : public Platform::ServiceSlot<BarcodeService>
{
public:
    using Completion = std::function<void(std::optional<QString>)>;

    /// The first barcode's payload, or none; `completion` runs once, on the service's queue.
    void read(const QImage& image, Completion completion);
    std::optional<QString> readNow(const QImage& image);

private:
    Platform::DispatchQueue m_queue{QStringLiteral("BarcodeService")};
};

} // namespace Clipnest
