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

namespace Clipnest
{

namespace
{

// Keeps one clip list and reloads it when asked or when sync is switched. A reload raises the
// loading state, makes a loader if there is none and hands it a request built from the query and
// the settings of that moment. The loader later calls back on the main thread, which lowers the
// loading state and, for the main window, starts the count behind the page numbers. The callback
// has to be set before the load it belongs to.
constexpr auto syncReloadInterval = 1s;

} // namespace

void LoadingState::setLoading(bool loading)
{
    if (m_isLoading == loading)
        return;
    // Stored before the signal, so a slot that asks isLoading() already sees the new value.
    m_isLoading = loading;
    emit isLoadingChanged(loading);
}

ItemsHolder::ItemsHolder(Place place, Database& database, std::function<Preference()> settings, QObject* parent)
    : QObject(parent), m_place(place), m_database(database), m_settings(std::move(settings))
{
    // One reload per second at most after sync switches, the last one always delivered.
    m_syncReload.setSingleShot(true);
    connect(&m_syncReload, &QTimer::timeout, this, [this] {
        // Restarted before the reload, so the interval runs from the start of one reload to the
        // next.
        m_lastSyncReload.start();
        reload();
    });
    m_syncObservation = Platform::NotificationCenter::defaultCenter().addObserver(
        Database::didToggleSync, &Platform::DispatchQueue::main(),
        [this](const Platform::Notification&) {
            // The pending reload will cover this switch too, so a burst of switches ends in one
            // reload.
            if (m_syncReload.isActive())
                return;
            // With no earlier reload the full interval counts as passed. A reload 300 ms ago gives
            // a wait of 700 ms; one 5 s ago gives 0 ms, not a negative time.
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

Platform::FetchRequest ItemsHolder::makeFetchRequest() const
{
    return ListQuery::mainRequest(m_main, m_settings());
}

Platform::FetchRequest ItemsHolder::makeCompactFetchRequest() const
{
    return ListQuery::compactRequest(ListQuery::CompactSelection::all(), {}, m_settings());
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
        // Set before the count is sent, so a publish that arrives while it runs does not start a
        // second one.
        m_main.pagination.hasDeterminedTotal = true;
        Platform::FetchRequest counted = request;
        // The count may answer after the holder is gone; the guard is null by then.
        QPointer<ItemsHolder> guard(this);
        m_database.count(counted, [guard](int total) {
            if (!guard)
                return;
            guard->m_main.pagination.totalItemsCount = total;
            guard->m_main.pagination.pageCount = ListQuery::pageCount(total, guard->m_settings().fetchLimit);
            emit guard->paginationChanged();
        });
    });
    m_itemsLoader->load(request);
}

} // namespace Clipnest
