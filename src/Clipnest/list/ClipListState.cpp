// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClipListState.h"

#include "Clipnest/list/ClipActions.h"
#include "Clipnest/list/ClipKeyMap.h"
#include "Clipnest/list/ClipListServices.h"
#include "Clipnest/list/SideWindowQuickMode.h"
#include "Clipnest/model/Database.h"
#include "Clipnest/model/Folder.h"
#include "Clipnest/model/ItemsLoader.h"
#include "Clipnest/model/StoredClip.h"
#include "Platform/base/DispatchQueue.h"

#include <QPointer>

namespace Clipnest
{

// Turns what a clip list should show into store requests and tracks their loading. Setters write
// the query or selection; reload() then builds a request from that state and the current settings,
// hands it to the loader, and a completion callback ends the loading state. The main list also
// counts its total after the first load of a reset query. Timers and debouncers gather bursts of
// sync switches, typing and deletes into single reloads. The actions, quick mode and key map are
// built in that order, because each later one takes references to the earlier ones.
ClipListState::ClipListState(Place place, Database& database, const ClipListServices& services,
                             std::function<Preference()> settings, QObject* parent)
    : ListItems(parent), m_place(place), m_database(database), m_services(services), m_settings(std::move(settings)),
      m_deleteAllDebouncer(deleteAllDelay, Platform::DispatchQueue::main()),
      m_toaster(std::make_shared<Toolcrate::Toaster>()), m_actions(std::make_unique<ClipActions>(*this)),
      m_quickMode(std::make_unique<SideWindowQuickMode>(*this, *m_actions)),
      m_keyMap(std::make_unique<ClipKeyMap>(*this, *m_actions, *m_quickMode))
{
    // Sync switches come in bursts while the store is rebuilt; the list loads once at the end of each second.
    m_syncReload.setSingleShot(true);
    m_syncReload.setInterval(syncReloadInterval);
    connect(&m_syncReload, &QTimer::timeout, this, &ClipListState::reload);
    m_giveBack.setSingleShot(true);
    m_giveBack.setInterval(giveBackDelay);
    connect(&m_giveBack, &QTimer::timeout, this, [this] { m_database.giveMemoryBack(); });
    m_syncObservation = Platform::NotificationCenter::defaultCenter().addObserver(
        Database::didToggleSync, &Platform::DispatchQueue::main(),
        [this](const Platform::Notification&) {
            // A running timer is left alone, so a long burst cannot keep pushing the reload off:
            // switches at 0, 300 and 900 ms give one reload at 1000 ms.
            if (!m_syncReload.isActive())
                m_syncReload.start();
        },
        this);
}

ClipListState::~ClipListState() = default;

// While the pagination keeps its determined total, as on a page turn, the ticket stays as it is,
// so a count already under way for the same query is still accepted.
void ClipListState::setMain(Main main)
{
    // A reset query is counted anew; the count of the one before would show its pages for this one.
    if (!main.pagination.hasDeterminedTotal)
        ++*m_countTicket;
    m_main = std::move(main);
    emit mainChanged();
}

void ClipListState::dropItemsLoader()
{
    m_itemsLoader.reset();
}

void ClipListState::ensureLoader()
{
    if (!m_itemsLoader)
        m_itemsLoader = ItemsLoader::create(*this, m_database);
}

void ClipListState::reload()
{
    // Cleared before the load starts, so that its completion no longer sees a waiting search and
    // can run the step kept in m_afterSearch.
    m_searchPending = false;
    m_loadingState.setLoading(true);
    ensureLoader();
    if (m_place == Place::side)
        loadSideWindow();
    else
        loadMain();
}

Platform::FetchRequest ClipListState::makeFetchRequest() const
{
    return ListQuery::mainRequest(m_main, m_settings());
}

Platform::FetchRequest ClipListState::makeSideWindowFetchRequest() const
{
    return ListQuery::sideWindowRequest(m_sideWindowState.selection(), m_sideWindowState.searchText(), m_settings());
}

// Does nothing without a loader and leaves the loading state alone; reload() is the call that
// makes the loader and marks the list as loading first.
void ClipListState::loadSideWindow()
{
    if (m_itemsLoader)
        load(makeSideWindowFetchRequest(), &ClipListState::onSideWindowLoaded);
}

void ClipListState::loadMain()
{
    if (m_itemsLoader)
        load(makeFetchRequest(), &ClipListState::onMainLoaded);
}

void ClipListState::load(const Platform::FetchRequest& request, void (ClipListState::*loaded)())
{
    // The callback is set before the load begins, so it is in place for whatever this request
    // publishes. It holds the list weakly and does nothing once the list is gone.
    m_itemsLoader->setDidProcess([self = QPointer(this), loaded] {
        if (self)
            (self.data()->*loaded)();
    });
    m_itemsLoader->load(request);
}

void ClipListState::onSideWindowLoaded()
{
    m_loadingState.setLoading(false);
    // If the user typed again during this load, the step waits for that newer search's reload. The
    // exchange empties m_afterSearch before the call, so the step runs once and may itself store a
    // new one.
    if (m_afterSearch && !m_searchPending)
        std::exchange(m_afterSearch, {})();
}

void ClipListState::onMainLoaded()
{
    m_loadingState.setLoading(false);
    if (m_main.pagination.hasDeterminedTotal)
        return;
    // Marked before the count returns, so the publications in between do not count again.
    m_main.pagination.hasDeterminedTotal = true;
    Platform::FetchRequest request = makeFetchRequest();
    // Each count takes a new ticket, and setMain() also raises the number when the query is reset.
    // If a count holds 3 and the query is reset, the counter becomes 4 and the next load's count
    // takes 5, so a late result for 3 is dropped. The second callback lets the count be skipped
    // beforehand; its weak pointer also makes it answer false once the list is destroyed.
    const quint64 ticket = ++*m_countTicket;
    m_database.count(
        request,
        [self = QPointer(this), ticket](int count) {
            if (self && *self->m_countTicket == ticket)
                self->setTotalCount(count);
        },
        [weak = std::weak_ptr(m_countTicket), ticket] {
            const auto current = weak.lock();
            return current && *current == ticket;
        });
}

// Changes the pagination in place rather than through setMain(), so listeners get
// paginationChanged and not mainChanged.
void ClipListState::setTotalCount(int count)
{
    m_main.pagination.totalItemsCount = count;
    m_main.pagination.pageCount = ListQuery::pageCount(count, m_settings().fetchLimit);
    emit paginationChanged();
}

void ClipListState::setSideWindowSelection(const Side::Selection& selection, const QString& text)
{
    // Both values are stored before reload(), which builds its request from them straight away.
    m_sideWindowState.setSearchText(text);
    m_sideWindowState.setSelection(selection);
    if (!(selection == Side::Selection::search()))
        reload();
}

bool ClipListState::searches(const QString& text) const
{
    const QString searched = m_place == Place::side ? text.trimmed() : text;
    return ListQuery::characterCount(searched) >= ListQuery::minimumSearchLength;
}

void ClipListState::setSearchText(const QString& text)
{
    // What the query searches for: nothing below two characters, the trimmed text in the side window.
    const auto searched = [this](const QString& typed) {
        if (!searches(typed))
            return QString();
        return m_place == Place::side ? typed.trimmed() : typed;
    };
    // Taken before the new text is stored, since it is read from the same state. Comparing
    // effective searches spares needless loads: in the side window "ab" to "ab " changes nothing,
    // and "a" to "" is no search either way, while "ab" to "a" brings the whole list back.
    const QString before = searched(m_place == Place::side ? m_sideWindowState.searchText() : m_main.searchText);
    if (m_place == Place::side) {
        m_sideWindowState.setSearchText(text);
    } else {
        Main main = m_main;
        main.searchText = text;
        if (before != searched(text))
            main.pagination = {};
        setMain(std::move(main));
    }
    if (before == searched(text))
        return;
    m_searchPending = true;
    m_searchState.searchDebouncer().run([self = QPointer(this)] {
        if (self)
            self->reload();
    });
}

void ClipListState::afterPendingSearch(std::function<void()> step)
{
    if (!m_searchPending && !m_loadingState.isLoading()) {
        step();
        return;
    }
    // One step is kept at a time; a later call replaces a step that has not run yet.
    m_afterSearch = std::move(step);
    if (m_searchPending) {
        // The debounced run is cancelled because reload() does its work now; otherwise the same
        // search would load a second time.
        m_searchState.searchDebouncer().cancel();
        reload();
    }
}

void ClipListState::closeWindow()
{
    m_sideWindowState.setInQuickMode(false);
    if (m_sideWindowState.selection() == Side::Selection::search())
        setSideWindowSelection(Side::Selection::all(), QString());
    if (ListController* list = controller())
        list->closePopover();
    giveMemoryBackSoon();
}

void ClipListState::giveMemoryBackSoon()
{
    // Starting a running timer restarts it, so closing the window again within the delay postpones
    // the release.
    m_giveBack.start();
}

void ClipListState::promoteRecentCopy(const ClipboardItem& item)
{
    // The time is captured below when this is called, so the clip gets the moment of the copy even
    // if the store applies the change later.
    if (!m_settings().focusRecentCopy())
        return;
    // Lists sort newest first, so the loaders move the clip to the top once the store has the new date.
    m_database.withManagedItem(item,
                               [now = QDateTime::currentDateTimeUtc()](StoredClip& stored) { stored.createdAt = now; });
}

void ClipListState::reloadAfterDeletingAll()
{
    m_loadingState.setLoading(true);
    // Another such delete restarts the wait: deletes at 0 and 1500 ms lead to one reload at 3500
    // ms.
    m_deleteAllDebouncer.run([self = QPointer(this)] {
        if (self)
            self->reload();
    });
}

void ClipListState::showMessage(HUDMessage message)
{
    Platform::DispatchQueue::main().async([toaster = m_toaster, message] { HUDMessages::show(message, *toaster); });
}

std::vector<ClipboardItem> ClipListState::actionItems(const ClipboardItem& item) const
{
    const ListController* list = controller();
    return list ? list->selectedItems(item) : std::vector<ClipboardItem>{};
}

std::vector<Folder> ClipListState::folders() const
{
    return m_folders ? m_folders() : std::vector<Folder>{};
}

} // namespace Clipnest
