// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/list/ClipAction.h"
#include "Clipnest/list/CompactState.h"
#include "Clipnest/list/HUDMessage.h"
#include "Clipnest/list/KeyEvent.h"
#include "Clipnest/list/LoadingState.h"
#include "Clipnest/list/SearchState.h"
#include "Clipnest/model/ListItems.h"
#include "Clipnest/model/ListQuery.h"
#include "Clipnest/model/Preference.h"
#include "Platform/base/NotificationCenter.h"
#include "Platform/store/FetchRequest.h"
#include "Toolcrate/foundation/Debouncer.h"
#include "Toolcrate/interface/Toaster.h"

#include <QKeyCombination>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

namespace Clipnest
{

struct CDClipboardItem;
class Database;
class ItemsLoader;
struct Folder;

/// The state behind one clip list, the side window's or the main window's: the clips it shows (written only
/// by its loader), the main window's query, the side window's selection, search, loading and drop states
/// (each watched on its own), the list's message channel, and the wiring from the query to the loader. Each
/// clip window owns one for its life. Lives on the main thread; owns its loader, states, debouncers and
/// toaster, and refers to its view controller weakly.
class ItemsHolder : public ListItems
{
    Q_OBJECT

public:
    enum class Place
    {
        main,
        compact,
    };

    using Main = ListQuery::Main;
    using Filter = ListQuery::Filter;
    using SelectFolder = ListQuery::SelectFolder;
    struct Compact
    {
        using Selection = ListQuery::CompactSelection;
    };

    /// At most one reload a second after sync switches, at the end of the second.
    static constexpr std::chrono::milliseconds syncReloadInterval{1000};
    /// How long after the last delete that emptied the list it loads again.
    static constexpr std::chrono::milliseconds deleteAllDelay{2000};

    /// `settings` hands the current settings record; it is read at each use.
    ItemsHolder(Place place, Database& database, std::function<Preference()> settings, QObject* parent = nullptr);
    ~ItemsHolder() override;

    Place place() const { return m_place; }
    /// The store the list shows and changes.
    Database& database() const { return m_database; }
    /// The settings record as it is now.
    Preference settings() const { return m_settings(); }
    const Main& main() const { return m_main; }
    /// The main window writes its query here. A change of category, search text or filter comes with the
    /// zero pagination; a page turn changes only the current page. Emits `mainChanged`; loads nothing.
    void setMain(Main main);

    LoadingState& loadingState() { return m_loadingState; }
    CompactState& compactState() { return m_compactState; }
    DropState& dropState() { return m_dropState; }
    SearchState& searchState() { return m_searchState; }
    Toolcrate::Toaster& toaster() { return *m_toaster; }
    Toolcrate::Debouncer& deleteAllDebouncer() { return m_deleteAllDebouncer; }

    ItemsLoader* itemsLoader() const { return m_itemsLoader.get(); }
    /// The main window lets its loader go when it closes; the next reload makes a new one.
    void dropItemsLoader();

    /// Marks the list as loading and loads it anew with the current query.
    void reload();
    void loadMain();
    void loadCompact();
    /// The store request of the main window's query (one page) and of the side window's selection.
    Platform::FetchRequest makeFetchRequest() const;
    Platform::FetchRequest makeCompactFetchRequest() const;
    /// The main list's total and its pages at the current page size.
    void setTotalCount(int count);

    /// Sets the side window's selection and text, and reloads unless the selection is the search (which
    /// reloads through the search field's debouncer).
    void setCompactSelection(const Compact::Selection& selection, const QString& text);
    /// The search field's text changed: the list reloads half a second after the last change whenever that
    /// changes what it shows, also when the text falls below two characters and the whole list comes back.
    /// The main window's pagination starts again.
    void setSearchText(const QString& text);
    /// The side window hid: quick mode ends, a search goes back to every clip, the preview closes.
    void closeWindow();
    /// Hands the heap's free pages and the store's unused page cache back to the system `giveBackDelay` after
    /// the list's window closed: what its loads, pictures and drawing freed otherwise stays with the process.
    void giveMemoryBackSoon();
    static constexpr std::chrono::milliseconds giveBackDelay{5000};
    /// After a copy or paste, moves the clip to the top of the history when the settings ask for it.
    void promoteRecentCopy(const ClipboardItem& item);
    /// A delete took every clip the list showed: it shows its loading state now and loads again
    /// `deleteAllDelay` after the last such delete.
    void reloadAfterDeletingAll();
    /// Shows the message on this list's toaster on the next main-loop turn.
    void showMessage(HUDMessage message);

    // Clip actions. Each acts on the whole selection, in list order, when the clip given is selected, and on
    // that clip alone otherwise; without a list view they do nothing.

    void copy(const ClipboardItem& item);
    void copyRaw(const ClipboardItem& item);
    /// Types the clips into the previous application, a line break between each two.
    void paste(const ClipboardItem& item);
    void pasteRaw(const ClipboardItem& item);
    /// Moves the unlocked clips of the action (the selected clip's when none is given) to the trash, or
    /// deletes them for good; a clip locked meanwhile stays.
    void deleteItems(const std::optional<ClipboardItem>& item = std::nullopt);
    /// Locks every clip of the action, or unlocks them all when `item` was locked.
    void toggleLock(const ClipboardItem& item);
    /// Takes the clips of the action out of the trash.
    void restore(const ClipboardItem& item);
    /// Files the clips of the action in `folder`, or takes them out of every collection when `item` already
    /// is in it.
    void toggleFolder(const ClipboardItem& item, const Folder& folder);
    /// A drop of clips on a collection: files the clips with these ids in `folder`, as the store knows them,
    /// whether this list shows them or not; a shown clip that is selected brings the whole selection. A clip
    /// already in `folder` stays there. One change on the background context, then the debounced save.
    void fileInFolder(const QList<QUuid>& ids, const Folder& folder);
    /// Runs one command of the clip's menu or mouse on `item`.
    void perform(const ClipAction& action, const ClipboardItem& item);
    /// Runs `transform` on the text of each clip of the action and stores the results.
    void applyTransform(const ClipboardItem& item, const Transform& transform);
    /// Moves the clips of the action above the newest clip of the list.
    void moveTop(const ClipboardItem& item);
    /// Moves `item` alone one place up, or down; nothing at the list's end.
    void moveUp(const ClipboardItem& item);
    void moveDown(const ClipboardItem& item);
    /// Puts `moving` (in list order) just above `target` by giving them, and the neighbours above that would
    /// otherwise come between, new creation dates one second apart.
    void reorder(const std::vector<ClipboardItem>& moving, const ClipboardItem& target);
    /// A double click: the double-click setting decides, Shift asks for plain text.
    void doubleTap(const ClipboardItem& item, Qt::KeyboardModifiers modifiers);
    /// The copy or paste setting's action on the selected clip.
    void performCopyPasteAction(Preference::CopyPasteAction action);
    /// Opens the clip editor for `item` on the next turn, so the window the key or menu came from has finished
    /// with it. Ctrl+E and the menu's edit entry both come here.
    void edit(const ClipboardItem& item);

    // Keys.

    /// Every key command of the window.
    void handleKeyEvent(const KeyEvent& event);
    /// The side window's search field's commands: Return and Ctrl+C act on the first result of the text typed
    /// so far, waiting for the search still pending.
    void handleSearchFieldEvent(const KeyEvent& event);
    /// The setting's copy or paste action on clip `number` (1 to 9) of the list.
    void performCmdNumber(int number);
    /// The same clip, as plain text.
    void performCmdShiftNumber(int number);
    void handleEscape();
    void handleTab();
    /// Ctrl+O: opens the selected file or link.
    void openSelectedItem();
    /// The side window's shortcut was pressed: shows or hides the side window, or runs quick mode, in which
    /// further presses walk through the clips while the shortcut's modifiers stay held.
    void handleToggleSideWindowPress();
    /// The modifiers held after a change: letting go of the shortcut's modifiers in quick mode acts on the
    /// selected clip and hides the side window.
    void handleFlagsChange(Qt::KeyboardModifiers modifiers);
    /// The side window cycles all, its collections in order, all again.
    void switchFolder(bool next);

    /// How the holder hides the side window (force: even when pinned); set by the program.
    void setHideSideWindow(std::function<void(bool force)> hide) { m_hideSideWindow = std::move(hide); }
    /// How the holder opens the settings window on its general pane; set by the program.
    void setOpenSettings(std::function<void()> open) { m_openSettings = std::move(open); }
    /// How the settings window opens on its collections pane, for the clip menu; set by the program.
    void setOpenCollectionSettings(std::function<void()> open) { m_openCollectionSettings = std::move(open); }
    const std::function<void()>& openCollectionSettings() const { return m_openCollectionSettings; }
    /// Hides the side window, with force even when it is pinned; nothing until the program says how.
    void hideSideWindow(bool force) const
    {
        if (m_hideSideWindow)
            m_hideSideWindow(force);
    }
    /// The side window's collections, in the order it shows them; set by the program.
    void setFolders(std::function<std::vector<Folder>()> folders) { m_folders = std::move(folders); }
    /// Those collections; none until the program set them.
    std::vector<Folder> folders() const { return m_folders ? m_folders() : std::vector<Folder>{}; }
    /// Whether the side window is shown, and how it is shown or hidden at once; set by the program.
    void setSideWindowSwitch(std::function<bool()> isShown, std::function<void(bool)> setShown)
    {
        m_sideWindowShown = std::move(isShown);
        m_setSideWindowShown = std::move(setShown);
    }
    /// The key combination of the side window's shortcut, none when it has none; set by the program.
    void setToggleShortcut(std::function<std::optional<QKeyCombination>()> combination)
    {
        m_toggleShortcut = std::move(combination);
    }
    std::optional<QKeyCombination> toggleShortcut() const
    {
        return m_toggleShortcut ? m_toggleShortcut() : std::nullopt;
    }
    /// How a clip is shared with a machine nearby; set by the program.
    void setPeerShare(std::function<void(const ClipboardItem&)> share) { m_peerShare = std::move(share); }
    bool sharesNearby() const { return bool(m_peerShare); }
    /// How the clip editor is opened; set by the program.
    void setEditItem(std::function<void(const ClipboardItem&)> edit) { m_editItem = std::move(edit); }
    /// How a file or link is opened; the desktop's file service unless a test sets another.
    void setOpenUrl(std::function<void(const QUrl&)> open) { m_openUrl = std::move(open); }

    /// The notification that asks the side window's search field for the focus.
    static inline const QString focusSearch = QStringLiteral("focusSearch");

signals:
    void mainChanged();
    /// The count of the main list came back.
    void paginationChanged();

private:
    void onMainLoaded();
    void onCompactLoaded();
    void ensureLoader();
    bool searches(const QString& text) const;
    std::vector<ClipboardItem> actionItems(const ClipboardItem& item) const;
    /// Shows the message, or hides an unpinned side window instead when `hides` asks for it.
    void afterCopyOrPaste(HUDMessage message, bool hides);
    void runCopy(const ClipboardItem& item, bool raw);
    void runPaste(const ClipboardItem& item, bool raw);
    void runCopyPaste(Preference::CopyPasteAction action, const ClipboardItem& item);
    /// Changes the stored clips on the background context; `changed` then runs on the main thread when at least
    /// one clip was changed.
    void changeStored(std::vector<ClipboardItem> items,
                      std::function<void(const ClipboardItem&, CDClipboardItem&)> body,
                      std::function<void()> changed = {});

    Place m_place;
    Database& m_database;
    std::function<Preference()> m_settings;
    std::shared_ptr<ItemsLoader> m_itemsLoader;
    Main m_main;
    LoadingState m_loadingState;
    CompactState m_compactState;
    DropState m_dropState;
    SearchState m_searchState;
    Toolcrate::Debouncer m_deleteAllDebouncer;
    // Shared with the message tasks, so a message asked for while the list goes away is still shown.
    std::shared_ptr<Toolcrate::Toaster> m_toaster;
    /// The number of the count the main list waits for; a count of an earlier query is dropped. Shared with
    /// the count's queue, which skips a count nobody waits for any more.
    std::shared_ptr<std::atomic<quint64>> m_countTicket = std::make_shared<std::atomic<quint64>>(0);
    std::function<void(bool force)> m_hideSideWindow;
    std::function<std::vector<Folder>()> m_folders;
    std::function<void()> m_openSettings;
    std::function<void()> m_openCollectionSettings;
    std::function<bool()> m_sideWindowShown;
    std::function<void(bool)> m_setSideWindowShown;
    std::function<std::optional<QKeyCombination>()> m_toggleShortcut;
    std::function<void(const QUrl&)> m_openUrl;
    std::function<void(const ClipboardItem&)> m_peerShare;
    std::function<void(const ClipboardItem&)> m_editItem;
    /// The side window's search waits for its debounced reload.
    bool m_searchPending = false;
    /// What the search field asked for while its search was pending; runs on the fresh first row.
    std::function<void()> m_afterSearch;
    QTimer m_syncReload;
    QTimer m_giveBack;
    Platform::NotificationCenter::Observation m_syncObservation;
};

} // namespace Clipnest
