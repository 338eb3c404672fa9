// SPDX-License-Identifier: GPL-3.0-or-later
#include "ItemFetcher.h"

#include "Clipnest/model/Database.h"
#include "Clipnest/model/ItemType.h"
#include "Clipnest/model/StoredClip.h"
#include "Platform/store/Context.h"

#include <QStringList>

#include <algorithm>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

using Platform::KeyPath;
using Platform::Predicate;

std::vector<ClipboardItem> ItemFetcher::fetch(Database& database, const std::function<bool()>& enablesSync) const
{
    if (!database.container())
        database.setupIfNeeded(enablesSync && enablesSync());
    const auto context = database.backgroundContext();
    // Zero or fewer asks for nothing: no need to read a single row.
    if (!context || m_input.limit <= 0)
        return {};
    const Platform::FetchRequest request = makeFetchRequest();
    std::vector<ClipboardItem> items;
    context->performAndWait([&] {
        const auto objects = context->fetch(request);
        // A failed fetch answers as no clips: scripts get an empty list, never an error from the store.
        if (!objects)
            return;
        items.reserve(objects->size());
        for (const Platform::ManagedObject& object : *objects) {
            if (auto item = ClipboardItem::fromStored(StoredClip::fromObject(object)))
                items.push_back(std::move(*item));
        }
    });
    if (items.size() > static_cast<size_t>(m_input.limit))
        items.resize(static_cast<size_t>(m_input.limit));
    return items;
}

Platform::FetchRequest ItemFetcher::makeFetchRequest() const
{
    Platform::FetchRequest request(StoredClip::entityName);
    request.fetchLimit = static_cast<int>(std::clamp<qint64>(m_input.limit, 0, std::numeric_limits<int>::max()));
    request.sortDescriptors = {{u"createdAt"_s, m_input.sortOrder == SortOrder::oldest}};

    std::vector<Predicate> parts{Database::clipRecordPredicate()};
    const QStringList excluded{rawValue(ItemType::file), rawValue(ItemType::multipleFiles), rawValue(ItemType::other)};
    parts.push_back(Predicate::notPredicate(
        Predicate::comparison(KeyPath(u"itemType"_s), Predicate::Operator::in, QVariant(excluded))));
    parts.push_back(Predicate::comparison(KeyPath(u"markedDelete"_s), Predicate::Operator::equalTo, false));
    // The store binds the texts and compares them by substring after Unicode case folding, so "%" or "_" in
    // them are plain characters.
    if (m_input.searchText)
        parts.push_back(Predicate::comparison(KeyPath(u"string"_s), Predicate::Operator::contains, *m_input.searchText,
                                              Predicate::caseInsensitive));
    if (m_input.name)
        parts.push_back(Predicate::comparison(KeyPath(u"name"_s), Predicate::Operator::contains, *m_input.name,
                                              Predicate::caseInsensitive));
    if (m_input.folder)
        parts.push_back(
            Predicate::comparison(KeyPath(u"collectionId"_s), Predicate::Operator::equalTo, m_input.folder->id));
    request.predicate = Predicate::andPredicate(std::move(parts));
    return request;
}

} // namespace Clipnest
