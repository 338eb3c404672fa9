// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>

/// What the module "clipnest-vision" offers the program: the Tesseract and ZXing engines with their libraries.
namespace Platform::VisionModule
{

inline constexpr auto name = QStringView(u"clipnest-vision");

/// One Tesseract engine; calls may come from any thread, one at a time.
class TextEngine
{
public:
    virtual ~TextEngine() = default;
    virtual bool isAvailable() const = 0;
    virtual QString languages() const = 0;
    virtual std::optional<QStringList> recognize(const QImage& image) const = 0;
};

/// A new engine, never null, owned by the caller.
using CreateTextEngine = TextEngine*();
inline constexpr const char* createTextEngineSymbol = "clipnest_vision_create_text_engine";

/// Whether a barcode with text was found, its text then in `text`.
using ReadBarcode = bool(const QImage& image, QString* text);
inline constexpr const char* readBarcodeSymbol = "clipnest_vision_read_barcode";

} // namespace Platform::VisionModule
