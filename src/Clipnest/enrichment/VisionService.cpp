// SPDX-License-Identifier: GPL-3.0-or-later
#include "VisionService.h"

#include "Platform/vision/TextRecognizer.h"

namespace Clipnest
{

// Turns pictures into text on one serial queue. Both the asynchronous and the waiting entry point
// go through recognize() there, so the recognizer made on first use needs no lock.
VisionService::VisionService() = default;

VisionService::~VisionService() = default;

void VisionService::recognizeText(const QImage& image, Completion completion)
{
    // Image and completion are captured by value, as the caller may return before the task runs.
    m_queue.async([this, image, completion = std::move(completion)] { completion(recognize(image)); });
}

std::optional<QString> VisionService::recognizeTextNow(const QImage& image)
{
    // A reference is enough here, since the caller waits for the result.
    return m_queue.syncResult([this, &image] { return recognize(image); });
}

QString VisionService::joinedLines(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + u'\n';
    return text;
}

std::optional<QString> VisionService::recognize(const QImage& image)
{
    if (!m_recognizer)
        m_recognizer = std::make_unique<Platform::TextRecognizer>();
    const std::optional<QStringList> lines = m_recognizer->recognize(image);
    if (!lines)
        return std::nullopt;
    return joinedLines(*lines);
}

} // namespace Clipnest
