// SPDX-License-Identifier: GPL-3.0-or-later
// The text engine of the module "clipnest-vision".
#include "Platform/vision/GrayImage.h"
#include "Platform/vision/VisionModule.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <cmath>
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

/// Tesseract reads best when lowercase letters stand about 20 to 30 pixels high (text at ~300 dpi); a line
/// of text, ascenders to descenders, is about twice that.
constexpr int readableLineHeight = 48;
constexpr double largestScale = 4.0;
/// Scaling up stops before the picture Tesseract works on passes this many pixels.
constexpr qint64 largestScaledPixels = 32'000'000;
/// Tesseract misreads glyphs that touch the picture's edge; a margin of the background keeps them clear.
constexpr int readingMargin = 16;

/// The gray value most pixels have: the ground the text stands on.
int backgroundLevel(const QImage& gray)
{
    std::array<qint64, 256> counts{};
    for (int y = 0; y < gray.height(); ++y) {
        const uchar* row = gray.constScanLine(y);
        for (int x = 0; x < gray.width(); ++x)
            ++counts[row[x]];
    }
    return static_cast<int>(std::max_element(counts.cbegin(), counts.cend()) - counts.cbegin());
}

/// The median height of the bands of rows that hold ink: the height of a line of text, or 0 without text.
int lineHeight(const QImage& gray, int background)
{
    constexpr int inkDifference = 80;
    std::vector<int> bands;
    int band = 0;
    for (int y = 0; y <= gray.height(); ++y) {
        bool inked = false;
        if (y < gray.height()) {
            const uchar* row = gray.constScanLine(y);
            for (int x = 0; x < gray.width() && !inked; ++x)
                inked = std::abs(row[x] - background) > inkDifference;
        }
        if (inked) {
            ++band;
        } else {
            if (band >= 3) // a rule or speck is no line of text
                bands.push_back(band);
            band = 0;
        }
    }
    if (bands.empty())
        return 0;
    std::nth_element(bands.begin(), bands.begin() + static_cast<std::ptrdiff_t>(bands.size() / 2), bands.end());
    return bands[bands.size() / 2];
}

/// The gray picture as Tesseract reads it best: dark text on a light ground, small text scaled up, and a
/// margin of ground around it. Gives the picture and the scale it was drawn at.
std::pair<QImage, double> readable(QImage gray)
{
    int background = backgroundLevel(gray);
    if (background < 128) {
        // Light text on a dark ground, as in most terminals and dark themes.
        gray.invertPixels();
        background = 255 - background;
    }
    const int height = lineHeight(gray, background);
    double scale = height > 0 ? std::clamp(double(readableLineHeight) / height, 1.0, largestScale) : 1.0;
    const double pixels = double(gray.width()) * gray.height();
    scale = std::min(scale, std::sqrt(double(largestScaledPixels) / pixels));
    if (scale < 1.25)
        scale = 1.0;
    const QSize scaled = scale > 1.0 ? (QSizeF(gray.size()) * scale).toSize() : gray.size();
    QImage framed(scaled + QSize(2 * readingMargin, 2 * readingMargin), QImage::Format_Grayscale8);
    framed.fill(QColor(background, background, background));
    QPainter painter(&framed);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint(readingMargin, readingMargin), scaled), gray);
    painter.end();
    return {framed, scale};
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
        const auto [gray, scale] = readable(grayOnWhite(image));

        std::lock_guard lock(m_mutex);
        tesseract::TessBaseAPI& api = m_api;
        api.SetImage(gray.constBits(), gray.width(), gray.height(), 1, static_cast<int>(gray.bytesPerLine()));
        // Clipboard pictures carry no resolution; a screen's, times the scale, spares Tesseract a guess and
        // its warning.
        api.SetSourceResolution(static_cast<int>(std::lround(96 * scale)));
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
