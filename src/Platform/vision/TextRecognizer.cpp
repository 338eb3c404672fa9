// SPDX-License-Identifier: GPL-3.0-or-later
#include "TextRecognizer.h"

#include "Platform/base/EngineModule.h"
#include "Platform/vision/VisionModule.h"

namespace Platform
{

// Passes calls on to a text engine that the constructor has the vision module create and that Impl
// then owns until the recognizer is destroyed.
struct TextRecognizer::Impl
{
    std::unique_ptr<VisionModule::TextEngine> engine;
};

TextRecognizer::TextRecognizer() : m_impl(std::make_unique<Impl>())
{
    // Without the module there is no engine, and every call finds nothing.
    if (auto* create = EngineModule::function<VisionModule::CreateTextEngine>(VisionModule::name.toString(),
                                                                              VisionModule::createTextEngineSymbol))
        m_impl->engine.reset(create());
}

// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
TextRecognizer::~TextRecognizer() = default;

bool TextRecognizer::isAvailable() const
{
    return m_impl->engine && m_impl->engine->isAvailable();
}

QString TextRecognizer::languages() const
{
    // Without an engine this still names "eng", so only isAvailable tells whether recognition can
    // work.
    return m_impl->engine ? m_impl->engine->languages() : QStringLiteral("eng");
}

std::optional<QStringList> TextRecognizer::recognize(const QImage& image) const
{
    if (!m_impl->engine)
        return std::nullopt;
    return m_impl->engine->recognize(image);
}

} // namespace Platform
