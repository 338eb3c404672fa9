// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImportService.h"

#include "Clipnest/model/Database.h"
#include "Clipnest/model/StoredApp.h"
#include "Clipnest/model/StoredClip.h"
#include "Clipnest/model/StoredCollection.h"
#include "Clipnest/model/StoredValues.h"
#include "Platform/store/Context.h"
#include "Platform/store/Store.h"

#include <deque>
#include <future>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

namespace
{

using Platform::KeyPath;
using Platform::Predicate;

// How many identifiers one lookup binds; well below SQLite's limit of bound parameters.
constexpr qsizetype lookupChunk = 500;
// How many clips are made ready for the store at a time, on a worker, while the store writes the last ones.
constexpr size_t storeChunk = 256;
// How many chunks are being made at a time: one worker alone falls behind the store.
constexpr size_t workersAhead = 3;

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
    const auto objects = context.fetch(Platform::FetchRequest(StoredCollection::entityName));
    if (!objects)
        return tl::unexpected(objects.error());
    QSet<QUuid> ids;
    for (const Platform::ManagedObject& object : *objects)
        if (const auto id = StoredValues::uuid(object.value(u"id"_s)))
            ids.insert(*id);
    return ids;
}

/// Which of `ids` are already the id of a stored clip (the set may hold other stored ids too).
tl::expected<QSet<QUuid>, Platform::StoreError> storedClipIds(Platform::Context& context, const QList<QUuid>& ids)
{
    QSet<QUuid> found;
    Platform::FetchRequest request(StoredClip::entityName);
    const QStringList columns{u"id"_s};
    const auto keep = [&](const Platform::StoredRow& row) {
        if (const QUuid id = QUuid::fromString(QLatin1StringView(row.text(0))); !id.isNull())
            found.insert(id);
    };
    const auto stored = context.count(request);
    if (!stored)
        return tl::unexpected(stored.error());
    // A store holding fewer clips than the file (a new machine, a restored backup) is read whole at less cost
    // than looking each clip of the file up.
    if (*stored <= ids.size()) {
        if (auto read = context.read(request, columns, keep); !read)
            return tl::unexpected(read.error());
        return found;
    }
    for (qsizetype first = 0; first < ids.size(); first += lookupChunk) {
        QVariantList chunk;
        for (qsizetype i = first; i < std::min(ids.size(), first + lookupChunk); ++i)
            chunk.append(QVariant::fromValue(ids[i]));
        request.predicate = Predicate::comparison(KeyPath(u"id"_s), Predicate::Operator::in, chunk);
        const auto read = context.read(request, columns, keep);
        if (!read)
            return tl::unexpected(read.error());
    }
    return found;
}

using Platform::StoreSql::SqlValue;

/// The attributes an imported clip gives, in the order `ItemRows` makes their values.
const std::vector<QString>& itemColumns()
{
    static const std::vector<QString> names{
        u"id"_s,
        u"string"_s,
        u"createdAt"_s,
        u"appName"_s,
        u"appBundleId"_s,
        u"appUrl"_s,
        u"itemType"_s,
        u"collectionId"_s,
        u"pbType"_s,
        u"name"_s,
        u"contentLinkUrl"_s,
        u"contentLinkTitle"_s,
        u"contentFileUrl"_s,
        u"contentMFilesArrayUrl"_s,
        u"contentColor"_s,
        u"contentEmoji"_s,
    };
    return names;
}

SqlValue text(QByteArray bytes)
{
    return {SqlValue::Type::text, 0, 0, std::move(bytes)};
}

SqlValue text(const std::optional<QString>& string)
{
    return string ? text(string->toUtf8()) : SqlValue();
}

/// The stored values of imported clips, one row after another, made straight from the file's clips. The values
/// that repeat from clip to clip (applications, types, collections) are converted once.
class ItemRows
{
public:
    tl::expected<void, Platform::StoreError> append(const Importation::Item& item)
    {
        if (item.id.isNull() || item.collectionId.isNull())
            return invalid(u"Not a UUID"_s);
        if (!item.createdAt.isValid())
            return invalid(u"Not a date"_s);
        // The file carries a clip's text but not what its kind keeps beside it; without that a link, file or
        // several-files clip gives no record and would be stored unseen. The text is what the capture derives
        // it from, so it is derived again here.
        std::optional<QUrl> link = item.contentLinkUrl;
        if (item.itemType == ItemType::link && !link)
            link = QUrl(item.string);
        const QByteArray string = item.string.toUtf8();
        const auto kindOnly = [&](ItemType type) { return item.itemType == type ? text(string) : SqlValue(); };
        values.push_back(text(Platform::StoreSql::uuidText(item.id)));
        values.push_back(text(string));
        values.push_back({SqlValue::Type::integer, Platform::StoreSql::dateInteger(item.createdAt), 0, {}});
        values.push_back(repeated(item.appName));
        values.push_back(repeated(item.appBundleId));
        values.push_back(repeated(item.appBundleUrl));
        values.push_back(repeated(rawValue(item.itemType)));
        values.push_back(repeated(item.collectionId));
        values.push_back(repeated(item.pbType));
        values.push_back(text(item.name));
        values.push_back(link ? text(Platform::StoreSql::urlText(*link)) : SqlValue());
        values.push_back(text(item.contentLinkTitle));
        values.push_back(item.itemType == ItemType::file
                             ? text(Platform::StoreSql::urlText(QUrl::fromLocalFile(item.string)))
                             : SqlValue());
        values.push_back(kindOnly(ItemType::multipleFiles));
        values.push_back(kindOnly(ItemType::color));
        values.push_back(kindOnly(ItemType::emoji));
        return {};
    }

    std::vector<SqlValue> values;

private:
    static tl::unexpected<Platform::StoreError> invalid(const QString& message)
    {
        return tl::unexpected(Platform::StoreError{Platform::StoreError::Kind::invalidRequest, message});
    }

    template <typename Key, typename Convert>
    static SqlValue cached(QHash<Key, QByteArray>& cache, const Key& key, Convert convert)
    {
        // Bounded: a file whose every clip comes from another application gains nothing from it.
        constexpr qsizetype mostEntries = 256;
        auto found = cache.constFind(key);
        if (found == cache.constEnd()) {
            if (cache.size() >= mostEntries)
                cache.clear();
            found = cache.insert(key, convert(key));
        }
        return text(*found);
    }

    SqlValue repeated(const QString& string)
    {
        return cached(m_texts, string, [](const QString& s) { return s.toUtf8(); });
    }
    SqlValue repeated(const QUrl& url) { return cached(m_urls, url, Platform::StoreSql::urlText); }
    SqlValue repeated(const QUuid& id) { return cached(m_ids, id, Platform::StoreSql::uuidText); }

    QHash<QString, QByteArray> m_texts;
    QHash<QUrl, QByteArray> m_urls;
    QHash<QUuid, QByteArray> m_ids;
};

using Rows = tl::expected<std::vector<SqlValue>, Platform::StoreError>;

Rows itemRows(const std::vector<const Importation::Item*>& items, size_t first, size_t end)
{
    ItemRows rows;
    rows.values.reserve((end - first) * itemColumns().size());
    for (size_t i = first; i < end; ++i)
        if (auto appended = rows.append(*items[i]); !appended)
            return tl::unexpected(appended.error());
    return std::move(rows.values);
}

/// Stores `items`; making a chunk's values costs about as much as SQLite writing them, so the next chunks are
/// made on workers meanwhile.
tl::expected<void, Platform::StoreError> insertItems(Platform::Context& context,
                                                     const std::vector<const Importation::Item*>& items)
{
    if (items.empty())
        return {};
    const auto columns = Platform::InsertColumns::make(context.store()->model(), StoredClip::entityName, itemColumns());
    if (!columns)
        return tl::unexpected(columns.error());
    // Imported ids come in no order: when the clips are most of the store, its indexes are built at the save.
    if (auto aside = context.setIndexesAside(StoredClip::entityName, static_cast<qint64>(items.size())); !aside)
        return aside;
    std::deque<std::future<Rows>> made;
    size_t asked = 0;
    std::vector<SqlValue> spent;
    const auto ask = [&] {
        const size_t first = asked;
        asked = std::min(items.size(), asked + storeChunk);
        made.push_back(std::async(std::launch::async, [&items, first, end = asked, spent = std::move(spent)]() mutable {
            spent = {}; // freed off the store's queue, which has the writing to do
            return itemRows(items, first, end);
        }));
        spent = {};
    };
    while (asked < items.size() && made.size() < workersAhead)
        ask();
    while (!made.empty()) {
        Rows chunk = made.front().get();
        made.pop_front();
        if (!chunk)
            return tl::unexpected(chunk.error()); // the workers still end before `items` goes
        if (asked < items.size())
            ask();
        if (auto inserted = context.insertUnindexed(*columns, *chunk); !inserted)
            return tl::unexpected(inserted.error());
        spent = std::move(*chunk);
    }
    return {};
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
    // Every source's clips obey capture's cap, whatever their file allowed.
    for (const Importation::Item& item : items)
        if (Importation::isOversized(item.string))
            return tl::unexpected(ExchangeError{ExchangeError::Kind::tooLarge, Importation::oversizedClipMessage()});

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
                StoredCollection collection;
                collection.id = folder.id;
                collection.name = folder.name;
                collection.createdAt = folder.createdAt;
                collection.color = folder.color;
                collection.icon = folder.icon;
                if (auto inserted = context->insert(StoredCollection::entityName, collection.values()); !inserted)
                    return tl::unexpected(inserted.error());
                ++summary.folders;
            }

            auto bundleIds = storedTexts(*context, StoredApp::entityName, u"bundleId"_s);
            if (!bundleIds)
                return tl::unexpected(bundleIds.error());
            for (const Importation::App& app : apps) {
                if (bundleIds->contains(app.bundleId))
                    continue;
                bundleIds->insert(app.bundleId);
                StoredApp stored;
                stored.name = app.name;
                stored.bundleId = app.bundleId;
                stored.url = app.bundleUrl;
                if (auto inserted = context->insert(StoredApp::entityName, stored.values()); !inserted)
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
            std::vector<const Importation::Item*> fresh;
            fresh.reserve(static_cast<size_t>(candidates.size()));
            clipIds->reserve(clipIds->size() + candidates.size());
            for (const Importation::Item& item : items) {
                if (!selectedIds.contains(item.collectionId) || clipIds->contains(item.id))
                    continue;
                clipIds->insert(item.id);
                fresh.push_back(&item);
            }
            if (auto inserted = insertItems(*context, fresh); !inserted)
                return inserted;
            summary.items = static_cast<int>(fresh.size());
            summary.keptItems = static_cast<int>(candidates.size()) - summary.items;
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
