// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/AppError.h"
#include "Clipnest/model/Device.h"
#include "Clipnest/model/ItemContent.h"
#include "Clipnest/model/ItemType.h"
#include "Platform/store/ObjectId.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <optional>
#include <tl/expected.hpp>
#include <vector>

namespace Platform
{
class Context;
}

namespace Clipnest
{

struct StoredClip;

/// The value record of one stored clip: a snapshot taken on the store's queue, handed to other queues by
/// value. Equality leaves out `string` (only its preview in `itemContent` counts); the hash is the id's.
/// A list's record carries a bounded preview of the text; `ClipTextService::whole` reads the rest.
struct ClipboardItem
{
    /// The most characters (code points) of a clip's text a list's record keeps.
    static constexpr int listTextLength = 4096;

    int index = 0;
    std::optional<Platform::ObjectId> objectId;
    QUuid id;
    /// The clip's text, or only its start when `hasWholeString` is false.
    QString string;
    bool hasWholeString = true;
    QUrl appUrl;
    QString appName;
    QString appBundleId;
    ItemType itemType = ItemType::text;
    QDateTime createdAt;
    std::optional<QUuid> collectionId;
    ItemContent itemContent;
    Device device = Device::mac;
    QString name;
    bool locked = false;
    bool markedDelete = false;
    QStringList pbTypes;

    /// Fails with AppError::parsing when id, createdAt or the source application is missing, and with the
    /// generic error when the content cannot be built.
    static tl::expected<ClipboardItem, RecordError> fromStored(const StoredClip& item);
    /// Keeps only a bounded start of `string`: the short string of a longer text or rich text, the first
    /// `listTextLength` code points of any other. A list calls it on each record it holds.
    void keepPreviewOnly();
    /// The types of a stored comma-joined list, first occurrences in order, or the kind's defaults.
    static QStringList parsePbTypes(ItemType type, const QString& stored);
    /// Runs `body` on the stored clip of each record that still has one in `context` and writes what it
    /// changed, then runs `completion`. Call it on the context's queue; saves nothing.
    static void managedItem(const std::vector<ClipboardItem>& items, Platform::Context& context,
                            const std::function<void(StoredClip&)>& body, const std::function<void()>& completion = {});

    friend bool operator==(const ClipboardItem& a, const ClipboardItem& b);
};

size_t qHash(const ClipboardItem& item, size_t seed = 0);

} // namespace Clipnest
