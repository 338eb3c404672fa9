// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/capture/DetectedContent.h"
#include "Clipnest/model/ItemType.h"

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
class DetectService
{
public:
    struct Collaborators
    {
        /// Whether plain-text mode is on (the settings record's `plainText`).
        std::function<bool()> plainText;
        /// The kinds the user switched off.
        std::function<QSet<ItemType>()> ignoredItemTypes;
        /// Called with an item's plain text in plain-text mode; it may rewrite the pasteboard later, on the
        /// main queue, and must not block.
        std::function<void(const QString&)> clearFormatting;
    };

    DetectService(Platform::Pasteboard& pasteboard, Collaborators collaborators);

    /// The instance the composition root installed; one over the general pasteboard and the shared settings
    /// made on first use when none was.
    static DetectService& shared();
    /// Installs the process-wide instance, which the caller keeps alive; nullptr uninstalls it.
    static void setShared(DetectService* service);

    Platform::Pasteboard& pasteboard() const { return m_pasteboard; }
    bool plainText() const;
    QSet<ItemType> ignoredItemTypes() const;
    void clearFormatting(const QString& text) const;

    /// The text as a web link: it parses as a URL whose scheme is http or https in any case. Not trimmed.
    static std::optional<DetectedContent::Link> link(const QString& text);
    /// The text itself when it is one to five characters, each of them an emoji.
    static std::optional<QString> emoji(const QString& text);

private:
    Platform::Pasteboard& m_pasteboard;
    Collaborators m_collaborators;
};

} // namespace Clipnest
