// SPDX-License-Identifier: GPL-3.0-or-later
#include "SyncFolderService.h"

#include "Clipnest/exchange/ImportationJson.h"
#include "Platform/base/Log.h"
#include "Platform/cloud/CloudMirror.h"

#include <QSet>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

namespace
{

// Turns the mirror's records into an `Importation`, page by page. `fetch` obtains the mirror, runs
// the first query with `hasCollection` as its filter, then follows each page's cursor until there
// is none, handing the readable records to one `Builder`. That builder has to live across all
// pages, because its set of seen ids keeps a collection from being listed twice. A failure on the
// first page is returned as the error; a later one ends the loop and is reported beside what was
// gathered.
ExchangeError errorOf(const Platform::CloudError& error)
{
    using Kind = Platform::CloudError::Kind;
    return {error.kind == Kind::unreadable ? ExchangeError::Kind::unreadable : ExchangeError::Kind::noAccount,
            error.message};
}

// None when the field is absent and also when `canonicalUuid` accepts no id in its text, so
// callers handle both as one case.
std::optional<QUuid> uuidField(const Platform::CloudRecord& record, const QString& key)
{
    const auto text = record.field<QString>(key);
    return text ? ImportationJson::canonicalUuid(*text) : std::nullopt;
}

/// Records with a collection id only, as the mirror's clips of no collection are not offered.
bool hasCollection(const Platform::CloudRecord& record)
{
    // Only presence is tested, not the form of the id: text that is no UUID still passes and
    // reaches `Builder::add`, which then finds no collection id.
    const auto id = record.field<QString>(u"CD_collectionId"_s);
    return id && !id->isEmpty();
}

class Builder
{
public:
    explicit Builder(QDateTime now) : m_now(std::move(now)) {}

    void add(const Platform::CloudRecord& record)
    {
        const std::optional<QUuid> collectionId = uuidField(record, u"CD_collectionId"_s);
        // The first record naming a collection settles its name, icon, colour and date; later ones
        // with the same id change nothing. This runs before the clip's own checks, so a record
        // without an id or a date still brings its collection.
        if (collectionId && !m_folderIds.contains(*collectionId)) {
            m_folderIds.insert(*collectionId);
            result.folders.push_back({*collectionId, record.field<QString>(u"CD_folderName"_s).value_or(u"Untitled"_s),
                                      record.field<QString>(u"CD_folderIcon"_s).value_or(u"folder"_s),
                                      record.field<QString>(u"CD_folderColor"_s).value_or(u"#000000"_s),
                                      record.field<QDateTime>(u"CD_folderCreatedAt"_s).value_or(m_now)});
        }
        const std::optional<QUuid> id = uuidField(record, u"CD_id"_s);
        const auto createdAt = record.field<QDateTime>(u"CD_createdAt"_s);
        if (!id || !createdAt)
            return;
        Importation::Item item;
        item.id = *id;
        item.createdAt = *createdAt;
        item.string = record.field<QString>(u"CD_string"_s).value_or(QString());
        item.appBundleId = record.field<QString>(u"CD_appBundleId"_s).value_or(QString());
        item.appName = record.field<QString>(u"CD_appName"_s).value_or(QString());
        const QUrl appUrl(record.field<QString>(u"CD_appUrl"_s).value_or(QString()), QUrl::StrictMode);
        // A missing address becomes an empty `QUrl`, which is not valid, so it gets the root
        // folder just as a malformed one does.
        item.appBundleUrl = appUrl.isValid() ? appUrl : QUrl::fromLocalFile(u"/"_s);
        item.itemType =
            itemTypeFromRawValue(record.field<QString>(u"CD_itemType"_s).value_or(QString())).value_or(ItemType::text);
        item.pbType = record.field<QString>(u"CD_pbType"_s).value_or(QString());
        item.collectionId = collectionId.value_or(QUuid::createUuid());
        item.name = record.field<QString>(u"CD_name"_s);
        item.contentLinkTitle = record.field<QString>(u"CD_contentLinkTitle"_s);
        // A link that does not parse strictly is dropped on its own; the clip is kept without it.
        if (const auto link = record.field<QString>(u"CD_contentLinkUrl"_s); link && !link->isEmpty()) {
            const QUrl url(*link, QUrl::StrictMode);
            if (url.isValid())
                item.contentLinkUrl = url;
        }
        result.items.push_back(std::move(item));
    }

    Importation result;

private:
    QDateTime m_now;
    QSet<QUuid> m_folderIds;
};

} // namespace

const QString SyncFolderService::zoneName = Platform::CloudMirror::zoneName();
const QString SyncFolderService::recordType = u"CD_CDClipboardItem"_s;

SyncFolderService::SyncFolderService(std::function<std::shared_ptr<Platform::CloudMirror>()> mirror,
                                     std::function<QDateTime()> now)
    : m_mirror(std::move(mirror)), m_now(std::move(now))
{}

tl::expected<SyncFolderService::Fetched, ExchangeError> SyncFolderService::fetch() const
{
    // Held as a shared pointer for the whole fetch, so the mirror outlives every page's query even
    // if its owner lets go meanwhile.
    const std::shared_ptr<Platform::CloudMirror> mirror = m_mirror ? m_mirror() : nullptr;
    if (!mirror)
        return tl::unexpected(ExchangeError{ExchangeError::Kind::noAccount, u"Sync is off: there is no mirror."_s});
    auto page = mirror->query(zoneName, recordType, hasCollection);
    if (!page)
        return tl::unexpected(errorOf(page.error()));
    // The clock is read once, so all collections without a date of their own get the same one.
    Builder builder(m_now());
    Fetched fetched;
    while (true) {
        for (const auto& record : page->records) {
            if (!record) {
                // One damaged record does not stop the import; it is only left out.
                qCWarning(Platform::Log::exchange).noquote() << "Error fetching record:" << record.error().message;
                continue;
            }
            builder.add(*record);
        }
        if (!page->cursor)
            break;
        page = mirror->query(*page->cursor);
        if (!page) {
            // Counts clips built, not records read: after 200 records of which 3 were damaged and
            // the rest complete, it says 197. It must be read here, before the result is moved out
            // below.
            fetched.cutShort =
                ExchangeError{ExchangeError::Kind::unreadable,
                              u"The mirror import was cut short after %1 clips: %2"_s.arg(builder.result.items.size())
                                  .arg(page.error().message)};
            break;
        }
    }
    fetched.importation = std::move(builder.result);
    return fetched;
}

} // namespace Clipnest
