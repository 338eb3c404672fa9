// SPDX-License-Identifier: GPL-3.0-or-later
#include "DetectService.h"

#include "Clipnest/capture/IgnoreSettings.h"
#include "Clipnest/capture/PlainTextService.h"
#include "Clipnest/model/Store.h"
#include "Platform/base/DispatchQueue.h"
#include "Platform/pasteboard/Pasteboard.h"
#include "Toolcrate/foundation/String.h"

#include <atomic>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

namespace
{

std::atomic<DetectService*> installedService{nullptr};

constexpr qsizetype maximumEmojiCount = 5;

} // namespace

DetectService::DetectService(Platform::Pasteboard& pasteboard, Collaborators collaborators)
    : m_pasteboard(pasteboard), m_collaborators(std::move(collaborators))
{}

DetectService& DetectService::shared()
{
    if (DetectService* service = installedService.load())
        return *service;
    static DetectService fallback(Platform::Pasteboard::general(),
                                  {
                                      .plainText = [] { return Store::shared().preference().plainText(); },
                                      .ignoredItemTypes = [] { return IgnoreSettings::shared().ignoreItemTypes(); },
                                      .clearFormatting =
                                          [](const QString& text) {
                                              Platform::DispatchQueue::main().async(
                                                  [text] { PlainTextService::clearFormatting(text); });
                                          },
                                  });
    return fallback;
}

void DetectService::setShared(DetectService* service)
{
    installedService.store(service);
}

bool DetectService::plainText() const
{
    return m_collaborators.plainText && m_collaborators.plainText();
}

QSet<ItemType> DetectService::ignoredItemTypes() const
{
    return m_collaborators.ignoredItemTypes ? m_collaborators.ignoredItemTypes() : QSet<ItemType>();
}

void DetectService::clearFormatting(const QString& text) const
{
    if (m_collaborators.clearFormatting)
        m_collaborators.clearFormatting(text);
}

std::optional<DetectedContent::Link> DetectService::link(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != u"http"_s && scheme != u"https"_s)
        return std::nullopt;
    return DetectedContent::Link{url};
}

std::optional<QString> DetectService::emoji(const QString& text)
{
    using Toolcrate::String::Enumeration;
    if (text.isEmpty() ||
        Toolcrate::String::substringCount(text, Enumeration::byComposedCharacterSequences) > maximumEmojiCount ||
        !Toolcrate::String::isOnlyEmoji(text))
        return std::nullopt;
    return text;
}

} // namespace Clipnest
