// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/capture/DetectedContent.h"
#include "Clipnest/model/ItemType.h"
#include "Platform/base/ServiceSlot.h"

#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace Platform
{
class Pasteboard;
}

namespace Clipnest
{

/// What detection reads besides the item: the pasteboard images come from, and the settings it consults on
/// every use. Thread-safe as long as its collaborators are; it keeps no state of its own.
class DetectService : public Platform::ServiceSlot<DetectService>
{
public:
    struct Collaborators
    {
        /// Whether plain-text mode is on (the settings record's `plainText`).
        std::function<bool()> plainText;
        /// The kinds the user switched off.
        std::function<QSet<ItemType>()> ignoredItemTypes;
    };

    DetectService(Platform::Pasteboard& pasteboard, Collaborators collaborators);

    Platform::Pasteboard& pasteboard() const { return m_pasteboard; }
    bool plainText() const;
    QSet<ItemType> ignoredItemTypes() const;

    /// The text as a web link: it parses as a URL whose scheme is http or https in any case. Not trimmed.
    static std::optional<DetectedContent::Link> link(const QString& text);
    /// The text itself when it is one to five characters, each of them an emoji.
    static std::optional<QString> emoji(const QString& text);

private:
    Platform::Pasteboard& m_pasteboard;
    Collaborators m_collaborators;
};

} // namespace Clipnest
