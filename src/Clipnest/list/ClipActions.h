// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/list/ClipAction.h"
#include "Clipnest/list/HUDMessage.h"
#include "Clipnest/model/ClipboardItem.h"
#include "Clipnest/model/Preference.h"

#include <QObject>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

namespace Clipnest
{

class ClipListState;
struct StoredClip;
struct Folder;

/// The actions on the clips of one list: copy and paste, delete and restore, lock, file in a collection,
/// transform, reorder, edit, share, and the messages they show. Each acts on the whole selection, in list
/// order, when the clip given is selected, and on that clip alone otherwise; without a list view they do
/// nothing. What they ask of other windows goes out as signals the program connects. Main thread; borrows
/// the list state, which owns it.
class ClipActions : public QObject
{
    Q_OBJECT

public:
    explicit ClipActions(ClipListState& list, QObject* parent = nullptr);
    ~ClipActions() override;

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
    /// A copy or paste setting's action on `item`.
    void performCopyPaste(Preference::CopyPasteAction action, const ClipboardItem& item);
    /// The copy or paste setting's action on the selected clip.
    void performCopyPasteAction(Preference::CopyPasteAction action);
    /// Opens the clip editor for `item` on the next turn, so the window the key or menu came from has finished
    /// with it. Ctrl+E and the menu's edit entry both come here.
    void edit(const ClipboardItem& item);
    /// Opens the selected file or link.
    void openSelectedItem();
    /// Asks for the side window to hide, with force even when it is pinned.
    void hideSideWindow(bool force) { emit hideSideWindowRequested(force); }
    /// Asks for the settings window on its collections pane.
    void manageCollections() { emit openCollectionSettingsRequested(); }

    /// Whether the program shares clips with machines nearby, so the menu offers it.
    bool sharesNearby() const { return m_sharesNearby; }
    void setSharesNearby(bool shares) { m_sharesNearby = shares; }

signals:
    void hideSideWindowRequested(bool force);
    void openCollectionSettingsRequested();
    /// The clip, with its whole text, to share with a machine nearby.
    void peerShareRequested(const Clipnest::ClipboardItem& item);
    void editRequested(const Clipnest::ClipboardItem& item);
    /// A file or link to open with the desktop's handler.
    void openUrlRequested(const QUrl& url);

private:
    /// Shows the message, or hides an unpinned side window instead when `hides` asks for it.
    void afterCopyOrPaste(HUDMessage message, bool hides);
    /// Copies the clips of the action, or with `pastes` pastes them into the previous application.
    void runCopyOrPaste(const ClipboardItem& item, bool raw, bool pastes);
    /// Changes the stored clips on the background context; `changed` then runs on the main thread when at least
    /// one clip was changed.
    void changeStored(std::vector<ClipboardItem> items, std::function<void(const ClipboardItem&, StoredClip&)> body,
                      std::function<void()> changed = {});

    ClipListState& m_list;
    bool m_sharesNearby = false;
};

} // namespace Clipnest
