// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/list/HUDMessage.h"
#include "Clipnest/list/LoadingState.h"
#include "Clipnest/list/SearchState.h"
#include "Clipnest/list/SideWindowState.h"
#include "Clipnest/model/ListItems.h"
#include "Clipnest/model/ListQuery.h"
#include "Clipnest/model/Preference.h"
#include "Platform/base/NotificationCenter.h"
#include "Platform/store/FetchRequest.h"
#include "Toolcrate/foundation/Debouncer.h"
#include "Toolcrate/interface/Toaster.h"

#include <QTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

namespace Clipnest
{

class ClipActions;
class ClipKeyMap;
struct ClipListServices;
class Database;
class ItemsLoader;
class SideWindowQuickMode;
struct Folder;

/// The state behind one clip list, the side window's or the main window's: the clips it shows (written only
/// by its loader), the main window's query, the side window's selection, search, loading and drop states
/// (each watched on its own), the list's message channel, and the wiring from the query to the loader. Each
/// clip window owns one for its life, and with it the parts that act on it: its clip actions, its key map
/// and the side window's quick mode. Lives on the main thread; owns its loader, states, debouncers, toaster
/// and those parts, and refers to its view controller weakly.
class ClipListState : public ListItems
{
    Q_OBJECT

public:
    enum class Place
    {
        main,
        side,
    };

    using Main = ListQuery::Main;
    using Filter = ListQuery::Filter;
    using SelectFolder = ListQuery::SelectFolder;
    struct Side
    {
        using Selection = ListQuery::SideWindowSelection;
    };

    /// At most one reload a second after sync switches, at the end of the second.
    static constexpr std::chrono::milliseconds syncReloadInterval{1000};
    /// How long after the last delete that emptied the list it loads again.
    static constexpr std::chrono::milliseconds deleteAllDelay{2000};
    /// How long after the list's window closed its freed memory goes back to the system.
    static constexpr std::chrono::milliseconds giveBackDelay{5000};

    /// `settings` hands the current settings record; it is read at each use. `services` is borrowed for the
    /// list's life.
    ClipListState(Place place, Database& database, const ClipListServices& services,
                  std::function<Preference()> settings, QObject* parent = nullptr);
    ~ClipListState() override;

    Place place() const { return m_place; }
    /// The store the list shows and changes.
    Database& database() const { return m_database; }
    /// The program's services the list's actions, menus and drags act through.
    const ClipListServices& services() const { return m_services; }
    /// The settings record as it is now.
    Preference settings() const { return m_settings(); }
    const Main& main() const { return m_main; }
    /// The main window writes its query here. A change of category, search text or filter comes with the
    /// zero pagination; a page turn changes only the current page. Emits `mainChanged`; loads nothing.
    void setMain(Main main);

    LoadingState& loadingState() { return m_loadingState; }
    SideWindowState& sideWindowState() { return m_sideWindowState; }
    DropState& dropState() { return m_dropState; }
    SearchState& searchState() { return m_searchState; }
    Toolcrate::Toaster& toaster() { return *m_toaster; }
    Toolcrate::Debouncer& deleteAllDebouncer() { return m_deleteAllDebouncer; }

    ClipActions& actions() { return *m_actions; }
    ClipKeyMap& keyMap() { return *m_keyMap; }
    SideWindowQuickMode& quickMode() { return *m_quickMode; }

    ItemsLoader* itemsLoader() const { return m_itemsLoader.get(); }
    /// The main window lets its loader go when it closes; the next reload makes a new one.
    void dropItemsLoader();

    /// Marks the list as loading and loads it anew with the current query.
    void reload();
    void loadMain();
    void loadSideWindow();
    /// The store request of the main window's query (one page) and of the side window's selection.
    Platform::FetchRequest makeFetchRequest() const;
    Platform::FetchRequest makeSideWindowFetchRequest() const;
    /// The main list's total and its pages at the current page size.
    void setTotalCount(int count);

    /// Sets the side window's selection and text, and reloads unless the selection is the search (which
    /// reloads through the search field's debouncer).
    void setSideWindowSelection(const Side::Selection& selection, const QString& text);
    /// The search field's text changed: the list reloads half a second after the last change whenever that
    /// changes what it shows, also when the text falls below two characters and the whole list comes back.
    /// The main window's pagination starts again.
    void setSearchText(const QString& text);
    /// Runs `step` once the search still waiting for its pause, or the load under way, has shown its clips; a
    /// search still waiting runs now. Without either it runs at once.
    void afterPendingSearch(std::function<void()> step);
    /// The side window hid: quick mode ends, a search goes back to every clip, the preview closes.
    void closeWindow();
    /// Hands the heap's free pages and the store's unused page cache back to the system `giveBackDelay` after
    /// the list's window closed: what its loads, pictures and drawing freed otherwise stays with the process.
    void giveMemoryBackSoon();
    /// After a copy or paste, moves the clip to the top of the history when the settings ask for it.
    void promoteRecentCopy(const ClipboardItem& item);
    /// A delete took every clip the list showed: it shows its loading state now and loads again
    /// `deleteAllDelay` after the last such delete.
    void reloadAfterDeletingAll();
    /// Shows the message on this list's toaster on the next main-loop turn.
    void showMessage(HUDMessage message);
    /// The clips an action on `item` takes: the whole selection when `item` is selected, else `item` alone;
    /// none without a list view.
    std::vector<ClipboardItem> actionItems(const ClipboardItem& item) const;

    /// The side window's collections, in the order it shows them; set by the program.
    void setFolders(std::function<std::vector<Folder>()> folders) { m_folders = std::move(folders); }
    /// Those collections; none until the program set them.
    std::vector<Folder> folders() const;

signals:
    void mainChanged();
    /// The count of the main list came back.
    void paginationChanged();

private:
    void onMainLoaded();
    void onSideWindowLoaded();
    void ensureLoader();
    /// Hands `request` to the loader, which calls `loaded` once it has published the clips.
    void load(const Platform::FetchRequest& request, void (ClipListState::*loaded)());
    bool searches(const QString& text) const;

    Place m_place;
    Database& m_database;
    const ClipListServices& m_services;
    std::function<Preference()> m_settings;
    std::shared_ptr<ItemsLoader> m_itemsLoader;
    Main m_main;
    LoadingState m_loadingState;
    SideWindowState m_sideWindowState;
    DropState m_dropState;
    SearchState m_searchState;
    Toolcrate::Debouncer m_deleteAllDebouncer;
    // Shared with the message tasks, so a message asked for while the list goes away is still shown.
    std::shared_ptr<Toolcrate::Toaster> m_toaster;
    /// The number of the count the main list waits for; a count of an earlier query is dropped. Shared with
    /// the count's queue, which skips a count nobody waits for any more.
    std::shared_ptr<std::atomic<quint64>> m_countTicket = std::make_shared<std::atomic<quint64>>(0);
    std::function<std::vector<Folder>()> m_folders;
    /// The side window's search waits for its debounced reload.
    bool m_searchPending = false;
    /// What the search field asked for while its search was pending; runs on the fresh first row.
    std::function<void()> m_afterSearch;
    QTimer m_syncReload;
    QTimer m_giveBack;
    Platform::NotificationCenter::Observation m_syncObservation;
    // Last, so they go before the state they act on.
    std::unique_ptr<ClipActions> m_actions;
    std::unique_ptr<SideWindowQuickMode> m_quickMode;
    std::unique_ptr<ClipKeyMap> m_keyMap;
};

} // namespace Clipnest
