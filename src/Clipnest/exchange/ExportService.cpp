// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExportService.h"

#include "Clipnest/exchange/ImportationJson.h"
#include "Clipnest/model/AppLoader.h"
#include "Clipnest/model/CDClipboardItem.h"
#include "Clipnest/model/ClipboardItem.h"
#include "Clipnest/model/Database.h"
#include "Clipnest/model/FolderLoader.h"
#include "Platform/store/Context.h"
#include "Platform/store/Store.h"

#include <QSaveFile>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

namespace
{

// Enough clips per read to keep the store's round trips few, few enough to keep memory flat.
constexpr int pageSize = 5000;

Importation::Item itemOf(const ClipboardItem& clip)
{
    return {clip.id,      clip.string,   clip.createdAt,          clip.appBundleId,   clip.appName,
            clip.appUrl,  clip.itemType, clip.pbTypes.join(u','), *clip.collectionId, std::nullopt,
            std::nullopt, std::nullopt};
}

ExchangeError storeError(const Platform::StoreError& error)
{
    return {ExchangeError::Kind::store, u"The clip store could not be read: "_s + error.message};
}

} // namespace

ExportService::ExportService(Database& database) : m_database(database) {}

tl::expected<void, ExchangeError> ExportService::exportItems(const QSet<ItemType>& itemTypes,
                                                             const QSet<Folder>& folders, const QString& path)
{
    const auto store = m_database.container();
    if (!store)
        return tl::unexpected(ExchangeError{ExchangeError::Kind::noStore, u"The clip store is not open."_s});
    auto context = store->newContext(u"ExportService"_s);
    if (!context)
        return tl::unexpected(storeError(context.error()));

    QSet<QUuid> chosenIds;
    for (const Folder& folder : folders)
        chosenIds.insert(folder.id);

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return tl::unexpected(ExchangeError{ExchangeError::Kind::writeFailed,
                                            u"%1 could not be written: %2"_s.arg(path, file.errorString())});

    tl::expected<void, ExchangeError> result;
    (*context)->performAndWait([&] {
        Platform::Context& ctx = **context;
        std::vector<Importation::App> apps;
        for (const ClipboardApp& app : AppLoader::fetch(ctx))
            apps.push_back({app.name, app.bundleId, app.bundleUrl});
        std::vector<Importation::Folder> kept;
        QVariantList keptIds;
        for (const Folder& folder : FolderFetcher::fetch(ctx)) {
            if (!chosenIds.contains(folder.id))
                continue;
            kept.push_back({folder.id, folder.name, folder.icon, folder.color, folder.createdAt});
            keptIds.append(QVariant::fromValue(folder.id));
        }
        QVariantList typeNames;
        for (const ItemType type : itemTypes)
            typeNames.append(rawValue(type));

        QByteArray buffer;
        ImportationJson::Encoder encoder(buffer);
        encoder.begin(apps, kept);
        auto flush = [&] {
            const bool written = file.write(buffer) == buffer.size();
            buffer.clear();
            return written;
        };

        using Platform::KeyPath;
        using Platform::Predicate;
        // One collection at a time, in storage order: the collection index holds its clips in that order, so
        // each page is read straight from it without sorting.
        Platform::FetchRequest request(CDClipboardItem::entityName);
        request.fetchLimit = pageSize;
        const Predicate kinds = Predicate::comparison(KeyPath(u"itemType"_s), Predicate::Operator::in, typeNames);
        for (const QVariant& collectionId : std::as_const(keptIds)) {
            const Predicate inCollection =
                Predicate::comparison(KeyPath(u"collectionId"_s), Predicate::Operator::equalTo, collectionId);
            std::optional<Platform::ObjectId> last;
            while (!typeNames.isEmpty()) {
                std::vector<Predicate> parts{inCollection, kinds};
                if (last)
                    parts.push_back(Predicate::comparison(KeyPath::self(), Predicate::Operator::greaterThan,
                                                          QVariant::fromValue(*last)));
                request.predicate = Predicate::andPredicate(std::move(parts));
                const auto objects = ctx.fetch(request);
                if (!objects) {
                    result = tl::unexpected(storeError(objects.error()));
                    return;
                }
                for (const Platform::ManagedObject& object : *objects) {
                    // A row that gives no clip record is left out; the rest of the export goes on.
                    const auto clip = ClipboardItem::fromStored(CDClipboardItem::fromObject(object));
                    if (clip && clip->collectionId)
                        encoder.item(itemOf(*clip));
                }
                if (!flush() || objects->size() < static_cast<size_t>(pageSize))
                    break;
                last = objects->back().objectId();
            }
        }
        encoder.end();
        flush();
    });
    if (!result) {
        file.cancelWriting();
        return result;
    }
    if (!file.commit())
        return tl::unexpected(ExchangeError{ExchangeError::Kind::writeFailed,
                                            u"%1 could not be written: %2"_s.arg(path, file.errorString())});
    return {};
}

} // namespace Clipnest
