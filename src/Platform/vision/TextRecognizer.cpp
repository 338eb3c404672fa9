// SPDX-License-Identifier: GPL-3.0-or-later
#include "TextRecognizer.h"

#include "Platform/vision/GrayImage.h"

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

struct TextRecognizer::Impl
{
    mutable std::mutex mutex;
    mutable tesseract::TessBaseAPI api;
    QString languages;
    bool isAvailable = false;

    bool init(const QString& wanted)
    {
        return api.Init(nullptr, wanted.toUtf8().constData(), tesseract::OEM_DEFAULT) == 0;
    }
};

TextRecognizer::TextRecognizer() : m_impl(std::make_unique<Impl>())
{
    m_impl->languages = QStringLiteral("eng");
    if (!m_impl->init(m_impl->languages))
        return;
    m_impl->isAvailable = true;

    std::vector<std::string> installed;
    m_impl->api.GetAvailableLanguagesAsVector(&installed);
    const QString own = QLocale::languageToCode(QLocale::system().language(), QLocale::ISO639Part2T);
    if (!own.isEmpty() && own != m_impl->languages &&
        std::find(installed.cbegin(), installed.cend(), own.toStdString()) != installed.cend()) {
        const QString both = m_impl->languages + u'+' + own;
        if (m_impl->init(both))
            m_impl->languages = both;
        else
            m_impl->isAvailable = m_impl->init(m_impl->languages);
    }
    m_impl->api.SetVariable("debug_file", "/dev/null");
}

TextRecognizer::~TextRecognizer()
{
    m_impl->api.End();
}

bool TextRecognizer::isAvailable() const
{
    return m_impl->isAvailable;
}

QString TextRecognizer::languages() const
{
    return m_impl->languages;
}

std::optional<QStringList> TextRecognizer::recognize(const QImage& image) const
{
    if (!m_impl->isAvailable || image.isNull() || image.width() < 3 || image.height() < 3)
        return std::nullopt;
    const QImage gray = grayOnWhite(image);

    std::lock_guard lock(m_impl->mutex);
    tesseract::TessBaseAPI& api = m_impl->api;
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

} // namespace Platform
