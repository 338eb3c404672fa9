// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/store/ObjectId.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

namespace Platform
{
class ManagedObject;
struct EntityDescription;
using Values = std::vector<std::pair<QString, QVariant>>;
} // namespace Platform

namespace Clipnest
{

/// One stored clip, as read from or written to the "CDClipboardItem" table. Attributes without a value are
/// none; the scalar ones read as 0 or false. `contentRichTextData` is only filled when asked for.
struct StoredClip
{
    static const QString entityName;

    Platform::ObjectId objectId;

    std::optional<QUuid> id;
    std::optional<QDateTime> createdAt;
    std::optional<QString> itemType;
    std::optional<QString> string;
    std::optional<QString> name;
    std::optional<QString> pbType;
    std::optional<QString> appBundleId;
    std::optional<QString> appName;
    std::optional<QUrl> appUrl;
    std::optional<QUuid> collectionId;
    std::optional<QString> device;
    std::optional<QString> deviceId;
    bool locked = false;
    bool markedDelete = false;
    std::optional<QString> contentColor;
    std::optional<QString> contentEmoji;
    std::optional<QByteArray> contentRichTextData;
    qint64 contentFileSize = 0;
    std::optional<QUrl> contentFileUrl;
    std::optional<QByteArray> contentFileBookmark;
    std::optional<QString> contentMFilesArrayUrl;
    std::optional<QByteArray> contentMFilesFirstBookmark;
    std::optional<QUrl> contentLinkUrl;
    std::optional<QString> contentLinkTitle;
    std::optional<QString> contentLinkDescription;
    std::optional<QUrl> contentLinkImageUrl;
    qint32 contentImageWidth = 0;
    qint32 contentImageHeight = 0;
    std::optional<QUrl> contentImageFileUrl;

    static const Platform::EntityDescription& entity();
    /// A new clip's id: random, after the time it is made in its first 48 bits (the layout of a version 7 UUID),
    /// so that the ids of new clips sort after the older ones and the store's index of ids grows at its end.
    static QUuid newId();
    static StoredClip fromObject(const Platform::ManagedObject& object);
    /// Every attribute with its value (an invalid QVariant for none).
    Platform::Values values() const;
    /// Only the attributes whose value differs from `before`.
    Platform::Values changes(const StoredClip& before) const;

    friend bool operator==(const StoredClip&, const StoredClip&) = default;
};

} // namespace Clipnest
