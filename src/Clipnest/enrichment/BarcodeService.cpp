// SPDX-License-Identifier: GPL-3.0-or-later
#include "BarcodeService.h"

#include "Platform/vision/BarcodeReader.h"

namespace Clipnest
{

// Both entry points run the platform reader on one serial queue: `read` queues a copy of the
// image, `readNow` blocks its caller for the result.
void BarcodeService::read(const QImage& image, Completion completion)
{
    m_queue.async([image, completion = std::move(completion)] { completion(Platform::BarcodeReader::read(image)); });
}

std::optional<QString> BarcodeService::readNow(const QImage& image)
{
    return m_queue.syncResult([&image] { return Platform::BarcodeReader::read(image); });
}

} // namespace Clipnest
