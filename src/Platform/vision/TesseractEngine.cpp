// SPDX-License-Identifier: GPL-3.0-or-later
// The text engine of the module "clipnest-vision".
#include "Platform/vision/GrayImage.h"
#include "Platform/vision/VisionModule.h"

#include <QLocale>

#include <algorithm>
#include <mutex>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>
#include <vector>

namespace Platform
{

namespace
{

/// Lines Tesseract is less sure of are mostly noise read into pictures, barcodes and icons.
constexpr float minimumLineConfidence = 55.0F;

bool hasLetterOrDigit(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetterOrNumber(); });
}

} // namespace

class TesseractEngine final : public VisionModule::TextEngine
{
public:
    TesseractEngine()
    {
        m_languages = QStringLiteral("eng");
        if (!init(m_languages))
            return;
        m_isAvailable = true;

        std::vector<std::string> installed;
        m_api.GetAvailableLanguagesAsVector(&installed);
        const QString own = QLocale::languageToCode(QLocale::system().language(), QLocale::ISO639Part2T);
        if (!own.isEmpty() && own != m_languages &&
            std::find(installed.cbegin(), installed.cend(), own.toStdString()) != installed.cend()) {
            const QString both = m_languages + u'+' + own;
            if (init(both))
                m_languages = both;
            else
                m_isAvailable = init(m_languages);
        }
        m_api.SetVariable("debug_file", "/dev/null");
    }

    ~TesseractEngine() override { m_api.End(); }

    TesseractEngine(const TesseractEngine&) = delete;
    TesseractEngine& operator=(const TesseractEngine&) = delete;

    bool isAvailable() const override { return m_isAvailable; }
    QString languages() const override { return m_languages; }

    std::optional<QStringList> recognize(const QImage& image) const override
    {
        if (!m_isAvailable || image.isNull() || image.width() < 3 || image.height() < 3)
            return std::nullopt;
        const QImage gray = grayOnWhite(image);

        std::lock_guard lock(m_mutex);
        tesseract::TessBaseAPI& api = m_api;
        api.SetImage(gray.constBits(), gray.width(), gray.height(), 1, static_cast<int>(gray.bytesPerLine()));
        // Clipboard pictures carry no resolution; a screen's spares Tesseract a guess and its warning.
        api.SetSourceResolution(96);
        if (api.Recognize(nullptr) != 0) {
            api.Clear();
            return std::nullopt;
        }

        QStringList lines;
        std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
        if (it) {
            do {
                std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_TEXTLINE));
                if (!text)
                    continue;
                const QString line = QString::fromUtf8(text.get()).trimmed();
                if (hasLetterOrDigit(line) && it->Confidence(tesseract::RIL_TEXTLINE) >= minimumLineConfidence)
                    lines.append(line);
            } while (it->Next(tesseract::RIL_TEXTLINE));
        }
        api.Clear();
        if (lines.isEmpty())
            return std::nullopt;
        return lines;
    }

private:
    bool init(const QString& wanted)
    {
        return m_api.Init(nullptr, wanted.toUtf8().constData(), tesseract::OEM_DEFAULT) == 0;
    }

    mutable std::mutex m_mutex;
    mutable tesseract::TessBaseAPI m_api;
    QString m_languages;
    bool m_isAvailable = false;
};

} // namespace Platform

extern "C" Platform::VisionModule::TextEngine* clipnest_vision_create_text_engine()
{
    return new Platform::TesseractEngine(); // owned by the caller's unique_ptr
}
