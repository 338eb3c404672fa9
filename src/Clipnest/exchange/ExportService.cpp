// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExportService.h"

#include "Clipnest/exchange/ImportationJson.h"
#include "Clipnest/model/AppLoader.h"
#include "Clipnest/model/ClipboardItem.h"
#include "Clipnest/model/Database.h"
#include "Clipnest/model/FolderLoader.h"
#include "Clipnest/model/StoredClip.h"
#include "Platform/store/Context.h"
#include "Platform/store/Store.h"

#include <QSaveFile>

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

namespace
{

// Written out whenever this much has gathered, so memory stays flat however large the history.
constexpr qsizetype flushBytes = 4 << 20;

ExchangeError storeError(const Platform::StoreError& error)
{
    return {ExchangeError::Kind::store, u"The clip store could not be read: "_s + error.message};
}

/// The columns an export reads, in the order of `Column`.
const QStringList& exportedColumns()
{
    static const QStringList columns{
        u"id"_s,           u"string"_s,         u"createdAt"_s,      u"appBundleId"_s,
        u"appName"_s,      u"appUrl"_s,         u"itemType"_s,       u"pbType"_s,
        u"collectionId"_s, u"contentLinkUrl"_s, u"contentFileUrl"_s, u"contentMFilesArrayUrl"_s};
    return columns;
}

enum Column
{
    cId,
    cString,
    cCreatedAt,
    cAppBundleId,
    cAppName,
    cAppUrl,
    cItemType,
    cPbType,
    cCollectionId,
    cLinkUrl,
    cFileUrl,
    cFilesList,
};

/// A stored identifier as the file writes it: upper-case "8-4-4-4-12" (as the store keeps them) passes as it
/// is, anything else is read as an identifier and written anew; null when it is none.
QByteArrayView fileUuid(QByteArrayView stored, QByteArray& rewritten)
{
    bool canonical = stored.size() == 36;
    for (qsizetype i = 0; canonical && i < stored.size(); ++i) {
        const char c = stored[i];
        canonical =
            i == 8 || i == 13 || i == 18 || i == 23 ? c == '-' : (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
    }
    if (canonical)
        return stored;
    const QUuid id = QUuid::fromString(QLatin1StringView(stored));
    if (id.isNull())
        return {};
    rewritten = id.toByteArray(QUuid::WithoutBraces).toUpper();
    return rewritten;
}

/// Turns stored rows into the file's clips straight from their stored bytes: an export goes through every clip
/// once, and making values and a clip record of each would cost most of its time. It keeps the clips of the
/// chosen collections and leaves out the rows the model makes no clip record of, as the lists do.
class RowEncoder
{
public:
    RowEncoder(ImportationJson::Encoder& encoder, const std::vector<Importation::Folder>& folders) : m_encoder(encoder)
    {
        for (const Importation::Folder& folder : folders)
            m_collections.push_back(folder.id.toByteArray(QUuid::WithoutBraces).toUpper());
    }

    void encode(const Platform::StoredRow& row)
    {
        const QByteArray* collection = chosenCollection(row.text(cCollectionId));
        if (!collection)
            return;
        const QByteArrayView id = fileUuid(row.text(cId), m_id);
        const QByteArrayView appName = row.text(cAppName), appBundleId = row.text(cAppBundleId),
                             appUrl = row.text(cAppUrl);
        const Kind* kind = kindOf(row.text(cItemType));
        if (id.isNull() || row.isNull(cCreatedAt) || appName.isNull() || appBundleId.isNull() || appUrl.isNull() ||
            !kind || !hasContent(kind->type, row))
            return;
        m_encoder.item(ImportationJson::Encoder::EncodedItem{
            id, utf8(row.text(cString), m_string), row.integer(cCreatedAt), utf8(appBundleId, m_bundleId),
            utf8(appName, m_appName), encodedUrl(appUrl), kind->rawValue, pbTypes(*kind, row.text(cPbType)),
            *collection});
    }

private:
    struct Kind
    {
        ItemType type = ItemType::text;
        QByteArray rawValue;
    };

    const QByteArray* chosenCollection(QByteArrayView stored)
    {
        for (int pass = 0; pass < 2 && !stored.isNull(); ++pass) {
            for (const QByteArray& id : m_collections)
                if (id == stored)
                    return &id;
            // Only an identifier stored in another spelling needs the second look.
            const QByteArrayView spelled = fileUuid(stored, m_collectionId);
            if (spelled == stored)
                break;
            stored = spelled;
        }
        return nullptr;
    }

    /// What ItemContent::fromStored needs beside the clip's text to make the content of its kind.
    static bool hasContent(ItemType type, const Platform::StoredRow& row)
    {
        switch (type) {
        case ItemType::link:
            return !row.isNull(cLinkUrl);
        case ItemType::file:
            return !row.isNull(cFileUrl);
        case ItemType::multipleFiles:
            return !row.isNull(cFilesList);
        default:
            return true;
        }
    }

    /// Stored texts are valid UTF-8 unless the file was damaged; a damaged one is mended as reading it into a
    /// text would, so the export stays readable.
    static QByteArrayView utf8(QByteArrayView text, QByteArray& mended)
    {
        if (text.isValidUtf8())
            return text;
        mended = QString::fromUtf8(text).toUtf8();
        return mended;
    }

    const Kind* kindOf(QByteArrayView stored)
    {
        if (stored.isNull())
            return nullptr;
        for (const Kind& kind : m_kinds)
            if (kind.rawValue == stored)
                return &kind;
        const auto type = itemTypeFromRawValue(QString::fromUtf8(stored));
        if (!type)
            return nullptr;
        return &m_kinds.emplace_back(Kind{*type, rawValue(*type).toUtf8()});
    }

    // A few applications and type lists repeat over every clip, so each is worked out once.
    QByteArrayView encodedUrl(QByteArrayView stored)
    {
        return cached(m_urls, stored, [&] { return QUrl(QString::fromUtf8(stored)).toEncoded(); });
    }
    QByteArrayView pbTypes(const Kind& kind, QByteArrayView stored)
    {
        m_key.assign(kind.rawValue.constData(), static_cast<size_t>(kind.rawValue.size()));
        m_key.push_back('\n');
        m_key.append(stored.data(), static_cast<size_t>(stored.size()));
        return cached(m_pbTypes, std::string_view(m_key), [&] {
            return ClipboardItem::parsePbTypes(kind.type, QString::fromUtf8(stored)).join(u',').toUtf8();
        });
    }
    template <typename Make>
    static QByteArrayView cached(std::unordered_map<std::string, QByteArray>& cache, std::string_view key, Make make)
    {
        if (const auto found = cache.find(std::string(key)); found != cache.end())
            return found->second;
        // Bounded, so a history of all-different values costs no more than without it.
        if (cache.size() >= 256)
            cache.clear();
        return cache.emplace(std::string(key), make()).first->second;
    }
    template <typename Make>
    static QByteArrayView cached(std::unordered_map<std::string, QByteArray>& cache, QByteArrayView key, Make make)
    {
        return cached(cache, std::string_view(key.data(), static_cast<size_t>(key.size())), make);
    }

    ImportationJson::Encoder& m_encoder;
    std::vector<QByteArray> m_collections;
    std::vector<Kind> m_kinds;
    std::unordered_map<std::string, QByteArray> m_urls;
    std::unordered_map<std::string, QByteArray> m_pbTypes;
    std::string m_key;
    QByteArray m_id, m_collectionId, m_string, m_bundleId, m_appName;
};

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
        for (const Folder& folder : FolderFetcher::fetch(ctx))
            if (chosenIds.contains(folder.id))
                kept.push_back({folder.id, folder.name, folder.icon, folder.color, folder.createdAt});
        QVariantList typeNames;
        for (const ItemType type : itemTypes)
            typeNames.append(rawValue(type));

        QByteArray buffer;
        buffer.reserve(flushBytes + (64 << 10));
        ImportationJson::Encoder encoder(buffer);
        encoder.begin(apps, kept);
        auto flush = [&] {
            file.write(buffer);
            buffer.resize(0); // keeps its capacity
        };

        // One pass in storage order, which reads the table front to back: one read per collection would go
        // through the pages of every collection each time, as a collection's clips lie among the others'.
        Platform::FetchRequest request(StoredClip::entityName);
        request.predicate = Platform::Predicate::comparison(Platform::KeyPath(u"itemType"_s),
                                                            Platform::Predicate::Operator::in, typeNames);
        RowEncoder rows(encoder, kept);
        // A failed write is remembered by the file, whose commit then fails.
        const auto read = kept.empty() ? tl::expected<void, Platform::StoreError>()
                                       : ctx.read(request, exportedColumns(), [&](const Platform::StoredRow& row) {
                                             rows.encode(row);
                                             if (buffer.size() >= flushBytes)
                                                 flush();
                                         });
        if (!read) {
            result = tl::unexpected(storeError(read.error()));
            return;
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
