// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClipboardItem.h"

#include "Clipnest/model/StoredClip.h"
#include "Platform/store/Context.h"

#include <QSet>

namespace Clipnest
{

// Turns a stored clip into a value record, shortens that record for lists, and carries edits back
// to the store. A record is a snapshot, so managedItem uses its objectId to read the row again
// before changing it. Missing required fields are reported before an unknown kind or unusable
// content.
tl::expected<ClipboardItem, RecordError> ClipboardItem::fromStored(const StoredClip& stored)
{
    ClipboardItem item;
    item.objectId = stored.objectId;
    if (!stored.id)
        return tl::unexpected(RecordError::parsing());
    item.id = *stored.id;
    const std::optional<ItemType> type = itemTypeFromRawValue(stored.itemType.value_or(QString()));
    item.string = stored.string.value_or(QString());
    if (!stored.createdAt)
        return tl::unexpected(RecordError::parsing());
    item.createdAt = *stored.createdAt;
    item.name = stored.name.value_or(QString()).trimmed();
    item.locked = stored.locked;
    if (!stored.appUrl || !stored.appName || !stored.appBundleId)
        return tl::unexpected(RecordError::parsing());
    item.appUrl = *stored.appUrl;
    item.appName = *stored.appName;
    item.appBundleId = *stored.appBundleId;
    item.collectionId = stored.collectionId;
    std::optional<ItemContent> content = ItemContent::fromStored(stored);
    if (!type || !content)
        return tl::unexpected(RecordError::generic());
    item.itemType = *type;
    // Reached only once the kind is known, since parsePbTypes falls back on that kind's defaults.
    item.pbTypes = parsePbTypes(*type, stored.pbType.value_or(QString()));
    item.itemContent = std::move(*content);
    item.device = deviceFromRawValue(stored.device.value_or(QString())).value_or(Device::mac);
    item.markedDelete = stored.markedDelete;
    return item;
}

void ClipboardItem::keepPreviewOnly()
{
    const QString* shortString = nullptr;
    if (const auto* text = itemContent.as<ItemContent::Text>())
        shortString = &text->shortString;
    else if (const auto* richText = itemContent.as<ItemContent::RichText>())
        shortString = &richText->shortString;
    // A short string that is no shorter than the text saves nothing, so such a clip goes on to the
    // length limit below.
    if (shortString && shortString->size() < string.size()) {
        string = *shortString; // shares the short string's buffer
        hasWholeString = false;
        return;
    }
    if (string.size() <= listTextLength)
        return; // fewer code units than the limit means fewer code points too
    qsizetype end = 0;
    // Steps over a surrogate pair as one, so the cut never splits a character. 5000 emoji of two
    // units each stop at end = 8192; 3000 of them pass the size test above but reach the end at
    // 6000 and stay whole.
    for (int points = 0; points < listTextLength && end < string.size(); ++points)
        end += string.at(end).isHighSurrogate() && end + 1 < string.size() ? 2 : 1;
    if (end < string.size()) {
        string.truncate(end);
        string.squeeze();
        hasWholeString = false;
    }
}

QStringList ClipboardItem::parsePbTypes(ItemType type, const QString& stored)
{
    QStringList types;
    QSet<QString> seen;
    for (const QString& piece : stored.split(u',')) {
        // "a,,b,a" gives a and b. An empty string splits into one empty piece, which is skipped,
        // so the defaults apply.
        if (piece.isEmpty() || seen.contains(piece))
            continue;
        seen.insert(piece);
        types.append(piece);
    }
    return types.isEmpty() ? pasteboardTypes(type) : types;
}

void ClipboardItem::managedItem(const std::vector<ClipboardItem>& items, Platform::Context& context,
                                const std::function<void(StoredClip&)>& body, const std::function<void()>& completion)
{
    for (const ClipboardItem& item : items) {
        if (!item.objectId || item.objectId->entity != StoredClip::entityName)
            continue;
        const auto object = context.existingObject(*item.objectId);
        if (!object)
            continue; // deleted meanwhile: nothing to change
        // The untouched copy is what changes() compares against after body has edited the other
        // one.
        const StoredClip before = StoredClip::fromObject(*object);
        StoredClip after = before;
        body(after);
        (void)context.update(before.objectId, after.changes(before));
    }
    // Runs even when every record was skipped or the list was empty.
    if (completion)
        completion();
}

bool operator==(const ClipboardItem& a, const ClipboardItem& b)
{
    // hasWholeString is left out along with the text, so shortening the text does not make a
    // record unequal. The index counts: the same clip at another position differs.
    return a.index == b.index && a.objectId == b.objectId && a.id == b.id && a.appUrl == b.appUrl &&
           a.appName == b.appName && a.appBundleId == b.appBundleId && a.itemType == b.itemType &&
           a.createdAt == b.createdAt && a.collectionId == b.collectionId && a.itemContent == b.itemContent &&
           a.device == b.device && a.name == b.name && a.locked == b.locked && a.markedDelete == b.markedDelete &&
           a.pbTypes == b.pbTypes;
}

size_t qHash(const ClipboardItem& item, size_t seed)
{
    // Equality includes the id, so equal records hash alike, while differing snapshots of one clip
    // merely collide.
    return qHash(item.id, seed);
}

} // namespace Clipnest
