// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace Platform
{

/// Finds the lines of text in a picture with Tesseract: English, plus the language of the user's locale when its
/// data is installed. One engine serves every call, one call at a time; calls may come from any thread.
class TextRecognizer
{
public:
    TextRecognizer();
    ~TextRecognizer();
    TextRecognizer(const TextRecognizer&) = delete;
    TextRecognizer& operator=(const TextRecognizer&) = delete;

    /// Whether the engine and its language data could be loaded; without them every call finds nothing.
    bool isAvailable() const;
    /// The recognised lines in reading order, or none when the picture holds no line that reads as text.
    std::optional<QStringList> recognize(const QImage& image) const;
    /// The Tesseract language string in use ("eng", "eng+deu" ...).
    QString languages() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Platform
