// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImportService.h"

#include "Clipnest/model/CDClipboardApp.h"
#include "Clipnest/model/CDClipboardItem.h"
#include "Clipnest/model/CDCollection.h"
#include "Clipnest/model/Database.h"
#include "Clipnest/model/StoredValues.h"
#include "Platform/store/Context.h"
#include "Platform/store/Store.h"

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

namespace
{

using Platform::KeyPath;
using Platform::Predicate;
using StoredValues::variant;

// How many identifiers one lookup binds; well below SQLite's limit of bound parameters.
constexpr qsizetype lookupChunk = 500;

ExchangeError storeError(const Platform::StoreError& error)
{
    return {ExchangeError::Kind::store, u"The import could not be stored: "_s + error.message};
}

/// Every value one text attribute of `entity` holds.
tl::expected<QSet<QString>, Platform::StoreError> storedTexts(Platform::Context& context, const QString& entity,
                                                              const QString& attribute)
{
    const auto objects = context.fetch(Platform::FetchRequest(entity));
    if (!objects)
        return tl::unexpected(objects.error());
    QSet<QString> texts;
    for (const Platform::ManagedObject& object : *objects)
        if (const auto text = StoredValues::text(object.value(attribute)))
            texts.insert(*text);
    return texts;
}

tl::expected<QSet<QUuid>, Platform::StoreError> storedCollectionIds(Platform::Context& context)
{
    const auto objects = context.fetch(Platform::FetchRequest(CDCollection::entityName));
    if (!objects)
        return tl::unexpected(objects.error());
    QSet<QUuid> ids;
    for (const Platform::ManagedObject& object : *objects)
        if (const auto id = StoredValues::uuid(object.value(u"id"_s)))
            ids.insert(*id);
    return ids;
}

/// Which of `ids` are already the id of a stored clip; looked up in chunks through the id index.
tl::expected<QSet<QUuid>, Platform::StoreError> storedClipIds(Platform::Context& context, const QList<QUuid>& ids)
{
    QSet<QUuid> found;
    Platform::FetchRequest request(CDClipboardItem::entityName);
    const QStringList columns{u"id"_s};
    for (qsizetype first = 0; first < ids.size(); first += lookupChunk) {
        QVariantList chunk;
        for (qsizetype i = first; i < std::min(ids.size(), first + lookupChunk); ++i)
            chunk.append(QVariant::fromValue(ids[i]));
        request.predicate = Predicate::comparison(KeyPath(u"id"_s), Predicate::Operator::in, chunk);
        const auto read = context.read(request, columns, [&](const Platform::StoredRow& row) {
            if (const QUuid id = QUuid::fromString(QLatin1StringView(row.text(0))); !id.isNull())
                found.insert(id);
        });
        if (!read)
            return tl::unexpected(read.error());
    }
    return found;
}

Platform::Values itemValues(const Importation::Item& item)
{
    // Always the same attributes in the same order, absent ones as null, so every insert reuses one statement.
    static const QString id = u"id"_s, string = u"string"_s, createdAt = u"createdAt"_s, appName = u"appName"_s,
                         appBundleId = u"appBundleId"_s, appUrl = u"appUrl"_s, itemType = u"itemType"_s,
                         collectionId = u"collectionId"_s, pbType = u"pbType"_s, name = u"name"_s,
                         linkUrl = u"contentLinkUrl"_s, linkTitle = u"contentLinkTitle"_s,
                         fileUrl = u"contentFileUrl"_s, filesList = u"contentMFilesArrayUrl"_s,
                         color = u"contentColor"_s, emoji = u"contentEmoji"_s;
    // The file carries a clip's text but not what its kind keeps beside it; without that a link, file or
    // several-files clip gives no record and would be stored unseen. The text is what the capture derives it
    // from, so it is derived again here.
    std::optional<QUrl> link = item.contentLinkUrl;
    if (item.itemType == ItemType::link && !link)
        link = QUrl(item.string);
    const bool isFile = item.itemType == ItemType::file;
    const bool isFiles = item.itemType == ItemType::multipleFiles;
    const bool isColor = item.itemType == ItemType::color;
    const bool isEmoji = item.itemType == ItemType::emoji;
    return {
        {id, QVariant::fromValue(item.id)},
        {string, item.string},
        {createdAt, item.createdAt},
        {appName, item.appName},
        {appBundleId, item.appBundleId},
        {appUrl, item.appBundleUrl},
        {itemType, rawValue(item.itemType)},
        {collectionId, QVariant::fromValue(item.collectionId)},
        {pbType, item.pbType},
        {name, variant(item.name)},
        {linkUrl, variant(link)},
        {linkTitle, variant(item.contentLinkTitle)},
        {fileUrl, isFile ? QVariant(QUrl::fromLocalFile(item.string)) : QVariant()},
        {filesList, isFiles ? QVariant(item.string) : QVariant()},
        {color, isColor ? QVariant(item.string) : QVariant()},
        {emoji, isEmoji ? QVariant(item.string) : QVariant()},
    };
}

} // namespace

ImportService::ImportService(Database& database) : m_database(database) {}

std::vector<Importation::Folder> ImportService::selectedFolders(const std::vector<Importation::Folder>& folders,
                                                                const QSet<Importation::Folder>& selection)
{
    QSet<QUuid> ids;
    for (const Importation::Folder& folder : selection)
        ids.insert(folder.id);
    std::vector<Importation::Folder> selected;
    for (const Importation::Folder& folder : folders)
        if (ids.contains(folder.id))
            selected.push_back(folder);
    return selected;
}

tl::expected<ImportService::Summary, ExchangeError>
ImportService::import(const std::vector<Importation::App>& apps, const std::vector<Importation::Folder>& folders,
                      const std::vector<Importation::Item>& items, const QSet<Importation::Folder>& selection)
{
    const auto store = m_database.container();
    if (!store)
        return tl::unexpected(ExchangeError{ExchangeError::Kind::noStore, u"The clip store is not open."_s});
    auto made = store->newContext(u"ImportService"_s);
    if (!made)
        return tl::unexpected(storeError(made.error()));
    const std::shared_ptr<Platform::Context> context = *made;
    const std::vector<Importation::Folder> selected = selectedFolders(folders, selection);

    tl::expected<Summary, ExchangeError> result;
    context->performAndWait([&] {
        Summary summary;
        auto step = [&]() -> tl::expected<void, Platform::StoreError> {
            auto collectionIds = storedCollectionIds(*context);
            if (!collectionIds)
                return tl::unexpected(collectionIds.error());
            QSet<QUuid> selectedIds;
            for (const Importation::Folder& folder : selected) {
                selectedIds.insert(folder.id);
                if (collectionIds->contains(folder.id))
                    continue; // an existing collection keeps its name, colour and icon
                collectionIds->insert(folder.id);
                CDCollection collection;
                collection.id = folder.id;
                collection.name = folder.name;
                collection.createdAt = folder.createdAt;
                collection.color = folder.color;
                collection.icon = folder.icon;
                if (auto inserted = context->insert(CDCollection::entityName, collection.values()); !inserted)
                    return tl::unexpected(inserted.error());
                ++summary.folders;
            }

            auto bundleIds = storedTexts(*context, CDClipboardApp::entityName, u"bundleId"_s);
            if (!bundleIds)
                return tl::unexpected(bundleIds.error());
            for (const Importation::App& app : apps) {
                if (bundleIds->contains(app.bundleId))
                    continue;
                bundleIds->insert(app.bundleId);
                CDClipboardApp stored;
                stored.name = app.name;
                stored.bundleId = app.bundleId;
                stored.url = app.bundleUrl;
                if (auto inserted = context->insert(CDClipboardApp::entityName, stored.values()); !inserted)
                    return tl::unexpected(inserted.error());
                ++summary.apps;
            }

            QList<QUuid> candidates;
            for (const Importation::Item& item : items)
                if (selectedIds.contains(item.collectionId))
                    candidates.append(item.id);
            auto clipIds = storedClipIds(*context, candidates);
            if (!clipIds)
                return tl::unexpected(clipIds.error());
            for (const Importation::Item& item : items) {
                if (!selectedIds.contains(item.collectionId) || clipIds->contains(item.id))
                    continue;
                clipIds->insert(item.id);
                if (auto inserted = context->insert(CDClipboardItem::entityName, itemValues(item)); !inserted)
                    return tl::unexpected(inserted.error());
                ++summary.items;
            }
            return context->save();
        };
        if (auto stored = step(); !stored) {
            context->rollback();
            result = tl::unexpected(storeError(stored.error()));
            return;
        }
        result = summary;
    });
    return result;
}

} // namespace Clipnest
