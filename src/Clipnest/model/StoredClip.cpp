// SPDX-License-Identifier: GPL-3.0-or-later
#include "StoredClip.h"

#include "Clipnest/model/StoredValues.h"
#include "Platform/store/EntityDescription.h"

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

// Moves a clip between the typed struct and the store's generic values, and works out what an edit
// changed. The Attribute enum ties the parts together: entity() lists the columns in its order,
// fromObject reads by its positions, and values() looks up the column names through it. A new
// column therefore needs the same place in the enum and in the description. changes() compares the
// values() of two structs, and newId() makes ids that sort by time.
const QString StoredClip::entityName = u"CDClipboardItem"_s;

namespace
{

using Platform::AttributeType;

// Positions in entity().attributes; fromObject reads by position because it runs once per fetched row.
enum Attribute
{
    // Starts at 0, so the enumerators double as indexes: aLocked is 12 and stands for the
    // thirteenth entry of the description. An entry added to only one of the two lists shifts the
    // later ones, and values land in the wrong field.
    aId,
    aCreatedAt,
    aItemType,
    aString,
    aName,
    aPbType,
    aAppBundleId,
    aAppName,
    aAppUrl,
    aCollectionId,
    aDevice,
    aDeviceId,
    aLocked,
    aMarkedDelete,
    aContentColor,
    aContentEmoji,
    aContentRichTextData,
    aContentFileSize,
    aContentFileUrl,
    aContentFileBookmark,
    aContentMFilesArrayUrl,
    aContentMFilesFirstBookmark,
    aContentLinkUrl,
    aContentLinkTitle,
    aContentLinkDescription,
    aContentLinkImageUrl,
    aContentImageWidth,
    aContentImageHeight,
    aContentImageFileUrl,
    // Matches the description's last entry; fromObject and values() both pass over it, so the
    // struct doesn't carry the reference.
    aBlob,
};

} // namespace

const Platform::EntityDescription& StoredClip::entity()
{
    // One instance serves the whole run, and Reader compares its address with that of the fetched
    // object's entity to choose the quick path. A copy of the description would send the reads
    // through the lookup by name.
    static const Platform::EntityDescription description{
        entityName,
        {
            {u"id"_s, AttributeType::uuid},
            {u"createdAt"_s, AttributeType::date},
            {u"itemType"_s, AttributeType::string},
            {u"string"_s, AttributeType::string, false, true},
            {u"name"_s, AttributeType::string, false, true},
            {u"pbType"_s, AttributeType::string},
            {u"appBundleId"_s, AttributeType::string},
            {u"appName"_s, AttributeType::string, false, true},
            {u"appUrl"_s, AttributeType::url},
            {u"collectionId"_s, AttributeType::uuid},
            {u"device"_s, AttributeType::string},
            {u"deviceId"_s, AttributeType::string},
            {u"locked"_s, AttributeType::boolean},
            {u"markedDelete"_s, AttributeType::boolean},
            {u"contentColor"_s, AttributeType::string},
            {u"contentEmoji"_s, AttributeType::string},
            {u"contentRichTextData"_s, AttributeType::bytes, true},
            {u"contentFileSize"_s, AttributeType::int64},
            {u"contentFileUrl"_s, AttributeType::url},
            {u"contentFileBookmark"_s, AttributeType::bytes, true},
            {u"contentMFilesArrayUrl"_s, AttributeType::string},
            {u"contentMFilesFirstBookmark"_s, AttributeType::bytes, true},
            {u"contentLinkUrl"_s, AttributeType::url},
            {u"contentLinkTitle"_s, AttributeType::string, false, true},
            {u"contentLinkDescription"_s, AttributeType::string},
            {u"contentLinkImageUrl"_s, AttributeType::url},
            {u"contentImageWidth"_s, AttributeType::int32},
            {u"contentImageHeight"_s, AttributeType::int32},
            {u"contentImageFileUrl"_s, AttributeType::url},
            {u"blob"_s, AttributeType::reference},
        },
    };
    return description;
}

QUuid StoredClip::newId()
{
    // Random ids land all over the index: each save of a burst of clips rewrote most of its pages.
    QByteArray bytes = QUuid::createUuid().toRfc4122();
    const auto milliseconds = static_cast<quint64>(QDateTime::currentMSecsSinceEpoch());
    // Writes the low 48 bits with the highest byte first, so comparing ids byte by byte compares
    // their times. The shifts run 40, 32, 24, 16, 8, 0: a time of 0x0123456789AB becomes the bytes
    // 01 23 45 67 89 AB.
    for (int i = 0; i < 6; ++i)
        bytes[i] = static_cast<char>(milliseconds >> (40 - 8 * i));
    // Puts version 7 in the upper four bits and keeps the lower four random, so 0x4C becomes 0x7C.
    // The variant bits in byte 8 stay as createUuid set them. Two ids made in the same millisecond
    // differ only in random bits, so their order is not fixed.
    bytes[6] = static_cast<char>((bytes[6] & 0x0f) | 0x70);
    return QUuid::fromRfc4122(bytes);
}

StoredClip StoredClip::fromObject(const Platform::ManagedObject& object)
{
    using namespace StoredValues;
    const StoredValues::Reader r(object, entity());
    StoredClip item;
    item.objectId = object.objectId();
    item.id = uuid(r[aId]);
    item.createdAt = date(r[aCreatedAt]);
    item.itemType = text(r[aItemType]);
    item.string = text(r[aString]);
    item.name = text(r[aName]);
    item.pbType = text(r[aPbType]);
    item.appBundleId = text(r[aAppBundleId]);
    item.appName = text(r[aAppName]);
    item.appUrl = url(r[aAppUrl]);
    item.collectionId = uuid(r[aCollectionId]);
    item.device = text(r[aDevice]);
    item.deviceId = text(r[aDeviceId]);
    // An unset value converts to false here, and to 0 for the size, width and height below, so
    // these fields can't tell unset from false or zero.
    item.locked = r[aLocked].toBool();
    item.markedDelete = r[aMarkedDelete].toBool();
    item.contentColor = text(r[aContentColor]);
    item.contentEmoji = text(r[aContentEmoji]);
    item.contentRichTextData = bytes(r[aContentRichTextData]);
    item.contentFileSize = r[aContentFileSize].toLongLong();
    item.contentFileUrl = url(r[aContentFileUrl]);
    item.contentFileBookmark = bytes(r[aContentFileBookmark]);
    item.contentMFilesArrayUrl = text(r[aContentMFilesArrayUrl]);
    item.contentMFilesFirstBookmark = bytes(r[aContentMFilesFirstBookmark]);
    item.contentLinkUrl = url(r[aContentLinkUrl]);
    item.contentLinkTitle = text(r[aContentLinkTitle]);
    item.contentLinkDescription = text(r[aContentLinkDescription]);
    item.contentLinkImageUrl = url(r[aContentLinkImageUrl]);
    item.contentImageWidth = r[aContentImageWidth].toInt();
    item.contentImageHeight = r[aContentImageHeight].toInt();
    item.contentImageFileUrl = url(r[aContentImageFileUrl]);
    return item;
}

Platform::Values StoredClip::values() const
{
    using StoredValues::variant;
    // Names come from the description by position, which keeps the spelling of a column in one
    // place. The order is the same on each call, as changes() needs.
    const auto& a = entity().attributes;
    return {
        {a[aId].name, variant(id)},
        {a[aCreatedAt].name, variant(createdAt)},
        {a[aItemType].name, variant(itemType)},
        {a[aString].name, variant(string)},
        {a[aName].name, variant(name)},
        {a[aPbType].name, variant(pbType)},
        {a[aAppBundleId].name, variant(appBundleId)},
        {a[aAppName].name, variant(appName)},
        {a[aAppUrl].name, variant(appUrl)},
        {a[aCollectionId].name, variant(collectionId)},
        {a[aDevice].name, variant(device)},
        {a[aDeviceId].name, variant(deviceId)},
        {a[aLocked].name, QVariant(locked)},
        {a[aMarkedDelete].name, QVariant(markedDelete)},
        {a[aContentColor].name, variant(contentColor)},
        {a[aContentEmoji].name, variant(contentEmoji)},
        {a[aContentRichTextData].name, variant(contentRichTextData)},
        {a[aContentFileSize].name, QVariant(contentFileSize)},
        {a[aContentFileUrl].name, variant(contentFileUrl)},
        {a[aContentFileBookmark].name, variant(contentFileBookmark)},
        {a[aContentMFilesArrayUrl].name, variant(contentMFilesArrayUrl)},
        {a[aContentMFilesFirstBookmark].name, variant(contentMFilesFirstBookmark)},
        {a[aContentLinkUrl].name, variant(contentLinkUrl)},
        {a[aContentLinkTitle].name, variant(contentLinkTitle)},
        {a[aContentLinkDescription].name, variant(contentLinkDescription)},
        {a[aContentLinkImageUrl].name, variant(contentLinkImageUrl)},
        {a[aContentImageWidth].name, QVariant(contentImageWidth)},
        {a[aContentImageHeight].name, QVariant(contentImageHeight)},
        {a[aContentImageFileUrl].name, variant(contentImageFileUrl)},
    };
}

Platform::Values StoredClip::changes(const StoredClip& before) const
{
    // Both lists come from the same function, so entry i is the same column in each. If only name
    // went from "A" to none, the result is the single pair of name and an invalid QVariant.
    // objectId isn't among the values, so a difference there doesn't show, although operator==
    // sees it.
    return StoredValues::changes(values(), before.values());
}

} // namespace Clipnest
