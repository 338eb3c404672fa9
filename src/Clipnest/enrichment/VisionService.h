// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/base/DispatchQueue.h"
#include "Platform/base/ServiceSlot.h"

#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace Platform
{
class TextRecognizer;
}

namespace Clipnest
{

/// Recognises the text of pictures, one at a time, on its serial queue "VisionService". The recognition engine
/// is loaded on the first picture, on that queue.
class VisionService : public Platform::ServiceSlot<VisionService>
{
public:
    using Completion = std::function<void(std::optional<QString>)>;

    VisionService();
    ~VisionService();
    VisionService(const VisionService&) = delete;
    VisionService& operator=(const VisionService&) = delete;

    /// Each recognised line followed by a line feed, or none when the picture holds no text; `completion` runs
    /// once, on the service's queue.
    void recognizeText(const QImage& image, Completion completion);
    /// The same, waiting for the answer; never call it from the service's own queue.
    std::optional<QString> recognizeTextNow(const QImage& image);

    /// The lines joined as the service reports them: each followed by a line feed, the last one too.
    static QString joinedLines(const QStringList& lines);

private:
    std::optional<QString> recognize(const QImage& image);

    std::unique_ptr<Platform::TextRecognizer> m_recognizer;
    Platform::DispatchQueue m_queue{QStringLiteral("VisionService")};
};

} // namespace Clipnest
