// SPDX-License-Identifier: GPL-3.0-or-later
#include "ItemsHolder.h"

#include "Clipnest/model/CDClipboardItem.h"
#include "Clipnest/model/Database.h"
#include "Clipnest/model/ItemsLoader.h"
#include "Platform/base/DispatchQueue.h"

#include <QElapsedTimer>

#include <chrono>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using Platform::KeyPath;
using Platform::Predicate;

namespace Clipnest
{

namespace
{

constexpr auto syncReloadInterval = 1s;

int positive(Preference::FetchLimit limit)
{
    return std::max(1, rawValue(limit));
}

Platform::FetchRequest newestFirst(std::vector<Predicate> conditions, int limit)
{
    Platform::FetchRequest request(CDClipboardItem::entityName);
    request.predicate = Predicate::andPredicate(std::move(conditions));
    request.sortDescriptors = {{u"createdAt"_s, false}};
    request.fetchLimit = limit;
    request.fetchBatchSize = limit;
    return request;
}

} // namespace

void LoadingState::setLoading(bool loading)
{
    if (m_isLoading == loading)
        return;
    m_isLoading = loading;
    emit isLoadingChanged(loading);
}

ItemsHolder::ItemsHolder(Place place, Database& database, std::function<Preference()> settings, QObject* parent)
    : QObject(parent), m_place(place), m_database(database), m_settings(std::move(settings))
{
    // One reload per second at most after sync switches, the last one always delivered.
    m_syncReload.setSingleShot(true);
    connect(&m_syncReload, &QTimer::timeout, this, [this] {
        m_lastSyncReload.start();
        reload();
    });
    m_syncObservation = Platform::NotificationCenter::defaultCenter().addObserver(
        Database::didToggleSync, &Platform::DispatchQueue::main(),
        [this](const Platform::Notification&) {
            if (m_syncReload.isActive())
                return;
            const auto since = m_lastSyncReload.isValid() ? std::chrono::milliseconds(m_lastSyncReload.elapsed())
                                                          : std::chrono::milliseconds(syncReloadInterval);
            m_syncReload.start(std::max(0ms, std::chrono::milliseconds(syncReloadInterval) - since));
        },
        this);
}

ItemsHolder::~ItemsHolder() = default;

void ItemsHolder::dropItemsLoader()
{
    m_itemsLoader.reset();
}

void ItemsHolder::ensureLoader()
{
    if (!m_itemsLoader)
        m_itemsLoader = ItemsLoader::create(*this, m_database);
}

void ItemsHolder::reload()
{
    m_loadingState.setLoading(true);
    ensureLoader();
    if (m_place == Place::compact)
        loadCompact();
    else
        loadMain();
}

void ItemsHolder::setItems(std::vector<ClipboardItem> items)
{
    m_items = std::move(items);
    emit itemsChanged();
}

std::optional<Predicate> ItemsHolder::searchPredicate(const QString& text) const
{
    if (text.isEmpty())
        return std::nullopt;
    return Predicate::comparison(KeyPath(u"string"_s), Predicate::Operator::contains, text, Predicate::caseInsensitive);
}

Platform::FetchRequest ItemsHolder::makeFetchRequest() const
{
    std::vector<Predicate> conditions;
    const Category& category = m_main.category;
    switch (category.kind()) {
    case Category::Kind::app:
        conditions.push_back(
            Predicate::comparison(KeyPath(u"appName"_s), Predicate::Operator::equalTo, category.appValue()->name));
        break;
    case Category::Kind::folder:
        conditions.push_back(Predicate::comparison(KeyPath(u"collectionId"_s), Predicate::Operator::equalTo,
                                                   category.folderValue()->id));
        break;
    case Category::Kind::itemType:
        conditions.push_back(Predicate::comparison(KeyPath(u"itemType"_s), Predicate::Operator::equalTo,
                                                   rawValue(*category.itemTypeValue())));
        break;
    case Category::Kind::all:
    case Category::Kind::trash:
        break;
    }
    if (auto search = searchPredicate(m_main.searchText))
        conditions.push_back(std::move(*search));
    conditions.push_back(Predicate::equalsBool(KeyPath(u"markedDelete"_s), category.kind() == Category::Kind::trash));
    const int limit = positive(m_settings().fetchLimit);
    Platform::FetchRequest request = newestFirst(std::move(conditions), limit);
    request.fetchOffset = m_main.pagination.currentPage * limit;
    return request;
}

Platform::FetchRequest ItemsHolder::makeCompactFetchRequest() const
{
    std::vector<Predicate> conditions;
    if (auto search = searchPredicate(m_main.searchText))
        conditions.push_back(std::move(*search));
    conditions.push_back(Predicate::isFalse(KeyPath(u"markedDelete"_s)));
    return newestFirst(std::move(conditions), positive(m_settings().fetchLimitCompact));
}

void ItemsHolder::loadCompact()
{
    ensureLoader();
    m_itemsLoader->setDidProcess([this] { m_loadingState.setLoading(false); });
    m_itemsLoader->load(makeCompactFetchRequest());
}

void ItemsHolder::loadMain()
{
    ensureLoader();
    const Platform::FetchRequest request = makeFetchRequest();
    m_itemsLoader->setDidProcess([this, request] {
        m_loadingState.setLoading(false);
        if (m_main.pagination.hasDeterminedTotal)
            return;
        m_main.pagination.hasDeterminedTotal = true;
        Platform::FetchRequest counted = request;
        QPointer<ItemsHolder> guard(this);
        m_database.count(counted, [guard, pageSize = std::max(1, request.fetchLimit)](int total) {
            if (!guard)
                return;
            guard->m_main.pagination.totalItemsCount = total;
            guard->m_main.pagination.pageCount = (total + pageSize - 1) / pageSize;
            emit guard->paginationChanged();
        });
    });
    m_itemsLoader->load(request);
}

} // namespace Clipnest
