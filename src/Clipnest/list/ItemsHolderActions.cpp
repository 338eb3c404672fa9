// SPDX-License-Identifier: GPL-3.0-or-later
// The clip actions and the key commands of a clip list.
#include "ItemsHolder.h"

#include "Clipnest/enrichment/FileService.h"
#include "Clipnest/model/CDClipboardItem.h"
#include "Clipnest/model/Database.h"
#include "Clipnest/model/Folder.h"
#include "Clipnest/model/ItemsLoader.h"
#include "Clipnest/paste/ClipJobs.h"
#include "Clipnest/paste/ClipTransform.h"
#include "Clipnest/paste/TransformService.h"
#include "Platform/base/DispatchQueue.h"
#include "Platform/store/Context.h"

#include <QGuiApplication>
#include <QHash>
#include <QPointer>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

using Action = Preference::CopyPasteAction;
using Kind = KeyEvent::Kind;

// Turns key presses, menu commands and clicks into copy and paste jobs, changes of stored clips
// and window changes. Keys enter through handleKeyEvent or, from the search field,
// handleSearchFieldEvent, and menu commands through perform; they share the same action methods.
// Many actions widen the given clip to the selection through actionItems, which is empty without a
// list view. Lock, restore, collection and order changes then go through changeStored to the
// background context's queue and do not touch the shown items here. Callbacks the program sets may
// be missing, so they are tested before use.
std::vector<ClipboardItem> ItemsHolder::actionItems(const ClipboardItem& item) const
{
    const ListController* list = controller();
    return list ? list->selectedItems(item) : std::vector<ClipboardItem>{};
}

void ItemsHolder::afterCopyOrPaste(HUDMessage message, bool hides)
{
    // The main window shows the message whatever `hides` says. In the side window, hiding takes
    // the place of the message, so a side window that hides shows none, and a pinned one stays
    // open and shows it.
    if (m_place == Place::compact && hides && !m_settings().pinSideWindow) {
        if (m_hideSideWindow)
            m_hideSideWindow(true);
        return;
    }
    showMessage(message);
}

void ItemsHolder::runCopy(const ClipboardItem& item, bool raw)
{
    // Without a list view there is no selection to copy, and writing an empty pasteboard would lose what
    // the user had copied.
    const std::vector<ClipboardItem> items = actionItems(item);
    if (items.empty() || !ClipJobs::isInstalled())
        return;
    // The window hides or the message is asked for before the job is handed over, so neither waits
    // for the job's callback.
    afterCopyOrPaste(HUDMessage::copied, m_settings().hidesSideWindowAfterCopy);
    // The job may call back after the holder is gone or after dropItemsLoader, hence the check of
    // both. The callback keeps its own copy of `item`, because the list may have been reloaded by
    // then, and it promotes only this clip, even when the whole selection was copied.
    ClipJobs::shared().copy(QList<ClipboardItem>(items.begin(), items.end()), raw, [self = QPointer(this), item] {
        if (self && self->itemsLoader())
            self->promoteRecentCopy(item);
    });
}

void ItemsHolder::runPaste(const ClipboardItem& item, bool raw)
{
    const std::vector<ClipboardItem> items = actionItems(item);
    if (items.empty() || !ClipJobs::isInstalled())
        return;
    // As in runCopy, this comes before the job; an unpinned side window that is set to hide is
    // told to do so before the paste is asked for.
    afterCopyOrPaste(HUDMessage::pasted, m_settings().hidesSideWindowAfterPaste);
    ClipJobs::shared().paste(QList<ClipboardItem>(items.begin(), items.end()), raw, [self = QPointer(this), item] {
        if (self && self->itemsLoader())
            self->promoteRecentCopy(item);
    });
}

void ItemsHolder::copy(const ClipboardItem& item)
{
    runCopy(item, false);
}

void ItemsHolder::copyRaw(const ClipboardItem& item)
{
    runCopy(item, true);
}

void ItemsHolder::paste(const ClipboardItem& item)
{
    runPaste(item, false);
}

void ItemsHolder::pasteRaw(const ClipboardItem& item)
{
    runPaste(item, true);
}

void ItemsHolder::runCopyPaste(Action action, const ClipboardItem& item)
{
    switch (action) {
    case Action::copy:
        copy(item);
        break;
    case Action::copyRaw:
        copyRaw(item);
        break;
    case Action::paste:
        paste(item);
        break;
    case Action::pasteRaw:
        pasteRaw(item);
        break;
    }
}

void ItemsHolder::performCopyPasteAction(Action action)
{
    const ListController* list = controller();
    if (!list)
        return;
    if (const std::optional<ClipboardItem> item = list->selectedItem())
        runCopyPaste(action, *item);
}

// Takes its clips and callbacks by value because they run later on the context's queue. `body`
// runs there, off the main thread, so it must not touch the holder or its list; work that needs
// the holder belongs in `changed`. The database is captured by reference and so has to outlive the
// queued work.
void ItemsHolder::changeStored(std::vector<ClipboardItem> items,
                               std::function<void(const ClipboardItem&, CDClipboardItem&)> body,
                               std::function<void()> changed)
{
    const std::shared_ptr<Platform::Context> context = m_database.backgroundContext();
    // Without a loader, as after dropItemsLoader, nothing is changed, and `changed` does not run
    // either.
    if (!m_itemsLoader || !context || items.empty())
        return;
    context->queue().async([weak = std::weak_ptr(context), &database = m_database, items = std::move(items),
                            body = std::move(body), changed = std::move(changed), self = QPointer(this)] {
        const auto alive = weak.lock();
        if (!alive)
            return;
        // Counts the clips for which managedItem really called back, so clips it finds no stored
        // object for do not count. It is read after performAndSave returns, which relies on the
        // block having run by then.
        int count = 0;
        database.performAndSave([&] {
            for (const ClipboardItem& item : items)
                ClipboardItem::managedItem({item}, *alive, [&](CDClipboardItem& stored) {
                    body(item, stored);
                    ++count;
                });
        });
        // `self` is tested on the main thread just before `changed` runs. That test is what lets a
        // caller such as toggleLock capture a plain `this` in its callback.
        if (count > 0 && changed)
            Platform::DispatchQueue::main().async([self, changed] {
                if (self)
                    changed();
            });
    });
}

void ItemsHolder::toggleLock(const ClipboardItem& item)
{
    if (!controller())
        return;
    // The clip acted on decides for the whole selection, so a mixed selection ends up alike: with
    // an unlocked `item` and two selected clips, one of them locked, both are locked afterwards.
    const bool locks = !item.locked;
    // The message tells of a change the store made, so a list that cannot change its clips says nothing.
    changeStored(
        actionItems(item), [locks](const ClipboardItem&, CDClipboardItem& stored) { stored.locked = locks; },
        [this, locks] { showMessage(locks ? HUDMessage::locked : HUDMessage::unlocked); });
}

void ItemsHolder::restore(const ClipboardItem& item)
{
    if (!controller())
        return;
    changeStored(actionItems(item), [](const ClipboardItem&, CDClipboardItem& stored) { stored.markedDelete = false; });
}

void ItemsHolder::toggleFolder(const ClipboardItem& item, const Folder& folder)
{
    if (!controller())
        return;
    // Decided once from `item` and then written to each clip of the action. If `item` is in the
    // folder, the target is empty and other selected clips lose their collection too, even when it
    // was a different one.
    const std::optional<QUuid> target = item.collectionId == folder.id ? std::nullopt : std::optional<QUuid>(folder.id);
    changeStored(actionItems(item),
                 [target](const ClipboardItem&, CDClipboardItem& stored) { stored.collectionId = target; });
}

void ItemsHolder::fileInFolder(const QList<QUuid>& ids, const Folder& folder)
{
    QList<QVariant> wanted;
    // Keeps the first mention of each id and drops null ones, so overlapping drags and selections
    // ask the store for a clip once. For ids a, b, a the list becomes a, b.
    const auto want = [&wanted](const QUuid& id) {
        if (!id.isNull() && !wanted.contains(QVariant(id)))
            wanted.append(QVariant(id));
    };
    for (const QUuid& id : ids) {
        // Only a clip this list shows can bring a selection along; an id from elsewhere is taken
        // as it is.
        const auto shown =
            std::find_if(items().begin(), items().end(), [&id](const ClipboardItem& clip) { return clip.id == id; });
        if (shown == items().end()) {
            want(id);
            continue;
        }
        // A clip dragged out of the selection takes the whole selection with it.
        for (const ClipboardItem& clip : actionItems(*shown))
            want(clip.id);
        // actionItems is empty without a list view, so the dropped clip is added by itself here;
        // if it is already in the list, want ignores it.
        want(id);
    }
    const std::shared_ptr<Platform::Context> context = m_database.backgroundContext();
    // Unlike changeStored, this does not ask for a loader, since the clips are found through the
    // store and not through the list.
    if (!context || wanted.isEmpty())
        return;
    context->queue().async([weak = std::weak_ptr(context), &database = m_database, wanted, target = folder.id] {
        const auto alive = weak.lock();
        if (!alive)
            return;
        // The store, not the list on screen, says which clips these ids are: the list may show another
        // collection or page.
        Platform::FetchRequest request(CDClipboardItem::entityName);
        request.predicate =
            Platform::Predicate::comparison(Platform::KeyPath(u"id"_s), Platform::Predicate::Operator::in, wanted);
        const auto objects = alive->fetch(request);
        if (!objects)
            return;
        database.performAndSave([&] {
            for (const Platform::ManagedObject& object : *objects) {
                const CDClipboardItem before = CDClipboardItem::fromObject(object);
                // Clips already in the folder are skipped, so the store gets no update for them.
                if (before.collectionId == target)
                    continue;
                // Two copies are kept so that `changes` can compare the new values with those just
                // fetched; the update is built from that comparison and not from the list's older
                // copy of the clip.
                CDClipboardItem after = before;
                after.collectionId = target;
                (void)alive->update(before.objectId, after.changes(before)); // a clip gone meanwhile stays gone
            }
        });
    });
}

void ItemsHolder::deleteItems(const std::optional<ClipboardItem>& given)
{
    ListController* list = controller();
    if (!list)
        return;
    const std::optional<ClipboardItem> item = given ? given : list->selectedItem();
    if (!item)
        return;
    std::vector<ClipboardItem> kept = actionItems(*item);
    // Drops the clips the list knows as locked; what stays in `kept` is what will be deleted. With
    // three clips selected and one locked, two go on. If none is left, the locked message tells
    // why nothing happens.
    std::erase_if(kept, [](const ClipboardItem& clip) { return clip.locked; });
    if (kept.empty()) {
        showMessage(HUDMessage::locked);
        return;
    }
    const std::shared_ptr<Platform::Context> context = m_database.backgroundContext();
    if (m_itemsLoader && context) {
        context->queue().async([weak = std::weak_ptr(context), &database = m_database, kept] {
            const auto alive = weak.lock();
            if (!alive)
                return;
            // The list's copy may be older than a lock made a moment ago: the store's own value decides.
            std::vector<ClipboardItem> unlocked;
            // A clip without an object id, or one the store no longer finds, is passed over as
            // well.
            for (const ClipboardItem& clip : kept) {
                if (!clip.objectId)
                    continue;
                const auto object = alive->existingObject(*clip.objectId);
                if (object && !CDClipboardItem::fromObject(*object).locked)
                    unlocked.push_back(clip);
            }
            database.performAndSave([&] { database.deleteClipboardItems(unlocked, *alive, false); });
        });
        // Passes the last clip of the action to the list view right away, while the delete itself
        // may still be waiting on the queue.
        list->rememberSelection(kept.back());
    }
    // The sizes match only if every shown clip was in the action and none was locked in the list's
    // copy. With 5 shown clips and one locked, at most 4 are deleted, and the list does not go
    // into its loading state.
    if (kept.size() == items().size())
        reloadAfterDeletingAll();
}

void ItemsHolder::doubleTap(const ClipboardItem& item, Qt::KeyboardModifiers modifiers)
{
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    // Shift matters only for the two settings that keep formatting: it turns copy into copyRaw and
    // paste into pasteRaw. The raw settings stay raw with or without it.
    switch (m_settings().doubleTapTo()) {
    case Action::copy:
        shift ? copyRaw(item) : copy(item);
        break;
    case Action::copyRaw:
        copyRaw(item);
        break;
    case Action::paste:
        shift ? pasteRaw(item) : paste(item);
        break;
    case Action::pasteRaw:
        pasteRaw(item);
        break;
    }
}

void ItemsHolder::performCmdNumber(int number)
{
    // The test for values below 1 comes first, because a negative number cast to an unsigned type
    // would become huge. In a list of 4 clips, numbers 1 to 4 reach rows 0 to 3 and 5 does
    // nothing.
    if (number < 1 || std::size_t(number) > items().size())
        return;
    // The action still goes through actionItems, so a numbered clip that is part of the selection
    // takes the whole selection with it.
    runCopyPaste(m_settings().cmdNumberAction, items()[std::size_t(number) - 1]);
}

void ItemsHolder::performCmdShiftNumber(int number)
{
    if (number < 1 || std::size_t(number) > items().size())
        return;
    const Action setting = m_settings().cmdNumberAction;
    const ClipboardItem& item = items()[std::size_t(number) - 1];
    // The setting only chooses between pasting and copying here; the result is plain text either
    // way.
    if (setting == Action::paste || setting == Action::pasteRaw)
        pasteRaw(item);
    else
        copyRaw(item);
}

void ItemsHolder::handleEscape()
{
    ListController* list = controller();
    if (!list)
        return;
    // Each press undoes one thing, and the order of the tests sets which comes first: the open
    // popover, then the side window's search, then a selection of several clips. Only when none of
    // these applies is the window hidden.
    if (list->isPopoverShown()) {
        list->closePopover();
        return;
    }
    if (m_place == Place::compact && m_compactState.selection() == Compact::Selection::search()) {
        setCompactSelection(Compact::Selection::all(), QString());
        return;
    }
    const std::optional<ClipboardItem> selected = list->selectedItem();
    // A single selected clip counts as nothing to undo, so the first press already hides the
    // window; with two or more, this press only clears the selection.
    if (!selected || list->selectedItems(*selected).size() < 2) {
        if (m_hideSideWindow)
            m_hideSideWindow(true);
        return;
    }
    list->deselectAll();
}

void ItemsHolder::handleTab()
{
    if (m_place == Place::compact && m_compactState.selection() == Compact::Selection::search())
        Platform::NotificationCenter::defaultCenter().post(focusSearch);
}

void ItemsHolder::switchFolder(bool next)
{
    if (m_place != Place::compact)
        return;
    const Compact::Selection current = m_compactState.selection();
    // From the search both directions lead to all clips, since the search has no place in the
    // cycle.
    if (current == Compact::Selection::search()) {
        setCompactSelection(Compact::Selection::all(), QString());
        return;
    }
    const std::vector<Folder> folders = this->folders();
    // Signed, so that one step back from the first collection gives -1 and not a huge unsigned
    // index.
    const auto n = std::ptrdiff_t(folders.size());
    std::optional<Compact::Selection> chosen;
    if (current == Compact::Selection::all()) {
        if (n == 0)
            return;
        chosen = Compact::Selection::collection(next ? folders.front() : folders.back());
    } else {
        const auto found = std::find_if(folders.begin(), folders.end(), [&](const Folder& folder) {
            return current.folderValue() && current.folderValue()->id == folder.id;
        });
        // The selected collection may have left the program's list in the meantime; without a
        // position to step from, the selection stays.
        if (found == folders.end())
            return;
        const std::ptrdiff_t i = found - folders.begin() + (next ? 1 : -1);
        // Either end leads back to all clips. With three collections, next from index 2 gives 3
        // and previous from index 0 gives -1; both are out of range, so all is chosen, and a
        // further step enters at the front or the back.
        chosen = i >= 0 && i < n ? Compact::Selection::collection(folders[std::size_t(i)]) : Compact::Selection::all();
    }
    setCompactSelection(*chosen, QString());
}

void ItemsHolder::handleKeyEvent(const KeyEvent& event)
{
    ListController* list = controller();
    const auto selected = [list] { return list ? list->selectedItem() : std::nullopt; };
    // Runs the action only when a clip is selected, which also means there is a list view. The
    // cmdI case relies on this when it uses `list` without a test of its own.
    const auto withSelected = [&](auto action) {
        if (const std::optional<ClipboardItem> item = selected())
            action(*item);
    };
    switch (event.kind) {
    case Kind::startSearch:
        // The characters that started the search become its first text, so the first typed letter
        // is not lost. When the search is already selected the event is ignored, as it would
        // otherwise replace the text there.
        if (m_place == Place::compact && !(m_compactState.selection() == Compact::Selection::search()))
            setCompactSelection(Compact::Selection::search(), event.characters);
        break;
    case Kind::cmdNumber:
        performCmdNumber(event.number);
        break;
    case Kind::cmdShiftNumber:
        performCmdShiftNumber(event.number);
        break;
    case Kind::flagsChange:
        handleFlagsChange(event.modifiers);
        break;
    case Kind::upArrow:
    case Kind::downArrow:
    case Kind::leftArrow:
    case Kind::rightArrow:
        // Arrows only give a list without a selection its first row; with a selection this does
        // nothing.
        if (list && !list->selectedItem())
            list->selectItem(0);
        break;
    case Kind::space:
    case Kind::shiftSpace:
        if (!list)
            break;
        // Either space key closes an open popover, whichever mode it was opened in; the mode
        // counts only when one is opened.
        if (list->isPopoverShown())
            list->closePopover();
        else
            withSelected([&](const ClipboardItem& item) {
                list->showPopover(item, event.kind == Kind::space ? ListController::PopoverMode::visual
                                                                  : ListController::PopoverMode::plain);
            });
        break;
    case Kind::deleteKey:
        deleteItems();
        break;
    case Kind::cmdC:
        withSelected([this](const ClipboardItem& item) { copy(item); });
        break;
    case Kind::cmdShiftC:
        withSelected([this](const ClipboardItem& item) { copyRaw(item); });
        break;
    case Kind::esc:
        handleEscape();
        break;
    case Kind::enter:
        withSelected([this](const ClipboardItem& item) { paste(item); });
        break;
    case Kind::shiftEnter:
        withSelected([this](const ClipboardItem& item) { pasteRaw(item); });
        break;
    case Kind::cmdF:
        if (m_place != Place::compact)
            break;
        if (m_compactState.selection() == Compact::Selection::search())
            Platform::NotificationCenter::defaultCenter().post(focusSearch);
        else
            setCompactSelection(Compact::Selection::search(), QString());
        break;
    case Kind::notHoldCmd:
        if (list)
            list->showCmdNumbers(false);
        break;
    case Kind::holdCmd:
        // With a popover open, holding the key hides the numbers instead of showing them.
        if (list)
            list->showCmdNumbers(!list->isPopoverShown());
        break;
    case Kind::leftBracket:
        switchFolder(false);
        break;
    case Kind::rightBracket:
        switchFolder(true);
        break;
    case Kind::tab:
        handleTab();
        break;
    case Kind::cmdI:
        withSelected(
            [list](const ClipboardItem& item) { list->showPopover(item, ListController::PopoverMode::detail); });
        break;
    case Kind::cmdL:
        withSelected([this](const ClipboardItem& item) { toggleLock(item); });
        break;
    case Kind::cmdComma:
        // On the next turn, so the window the key came from has finished with it.
        Platform::DispatchQueue::main().async([open = m_openSettings] {
            if (open)
                open();
        });
        break;
    case Kind::cmdO:
        openSelectedItem();
        break;
    case Kind::cmdE:
        withSelected([this](const ClipboardItem& item) { edit(item); });
        break;
    }
}

void ItemsHolder::perform(const ClipAction& action, const ClipboardItem& item)
{
    using ActionKind = ClipAction::Kind;
    ListController* list = controller();
    switch (action.kind) {
    // The folder and the transform come as optional parts of the action; a command without its
    // part does nothing.
    case ActionKind::toggleFolder:
        if (action.folder)
            toggleFolder(item, *action.folder);
        return;
    case ActionKind::transform:
        if (action.transform)
            applyTransform(item, *action.transform);
        return;
    case ActionKind::copy:
        return copy(item);
    case ActionKind::copyRaw:
        return copyRaw(item);
    case ActionKind::paste:
        return paste(item);
    case ActionKind::pasteRaw:
        return pasteRaw(item);
    case ActionKind::tap:
        return;
    case ActionKind::doubleTap:
        // The action carries no modifiers, so the keyboard is asked for its state at this moment
        // instead of relying on the last event Qt handled.
        return doubleTap(item, QGuiApplication::queryKeyboardModifiers());
    case ActionKind::restore:
        return restore(item);
    case ActionKind::deleteItem:
        return deleteItems(item);
    case ActionKind::view:
    case ActionKind::viewRaw:
    case ActionKind::detail:
        if (list)
            list->showPopover(item, action.kind == ActionKind::view      ? ListController::PopoverMode::visual
                                    : action.kind == ActionKind::viewRaw ? ListController::PopoverMode::plain
                                                                         : ListController::PopoverMode::detail);
        return;
    case ActionKind::edit:
        return edit(item);
    case ActionKind::toggleLock:
        return toggleLock(item);
    case ActionKind::moveUp:
        return moveUp(item);
    case ActionKind::moveDown:
        return moveDown(item);
    case ActionKind::moveTop:
        return moveTop(item);
    case ActionKind::peerShare:
        // Only the given clip is shared, whatever is selected, and it goes through withWholeText
        // first, so the callback receives that result and not the list's copy.
        if (m_peerShare)
            m_peerShare(ClipTextService::withWholeText(m_database, item));
        return;
    }
}

void ItemsHolder::edit(const ClipboardItem& item)
{
    // Keeps its own copy of the clip, as the list may change before the next turn. The editor
    // callback is read only then, so one set in the meantime is used.
    Platform::DispatchQueue::main().async([self = QPointer(this), item] {
        if (self && self->m_editItem)
            self->m_editItem(item);
    });
}

void ItemsHolder::applyTransform(const ClipboardItem& item, const Transform& transform)
{
    if (!controller() || !TransformService::isInstalled())
        return;
    // The namespace is spelled out because the member function of the same name hides the free
    // one.
    Clipnest::applyTransform(actionItems(item), transform, TransformService::shared(), m_database, this);
}

void ItemsHolder::moveTop(const ClipboardItem& item)
{
    if (!controller() || items().empty())
        return;
    // The target is looked up by date and not taken from the first row. If the newest clip is
    // itself the one moved, it still works as the target, because its date only serves as the
    // starting point.
    const auto newest = std::ranges::max_element(items(), {}, &ClipboardItem::createdAt);
    reorder(actionItems(item), *newest);
}

void ItemsHolder::moveUp(const ClipboardItem& item)
{
    if (!controller())
        return;
    const auto found = std::ranges::find(items(), item.id, &ClipboardItem::id);
    if (found == items().end() || found == items().begin())
        return;
    // Moving up means going just above the row before; the first row was turned away already, so
    // that row exists.
    reorder({item}, *(found - 1));
}

void ItemsHolder::moveDown(const ClipboardItem& item)
{
    if (!controller())
        return;
    const auto found = std::ranges::find(items(), item.id, &ClipboardItem::id);
    if (found == items().end() || found + 1 == items().end())
        return;
    // Moving down is done the other way round: the clip below is placed above `item`, whose own
    // date stays as it is.
    reorder({*(found + 1)}, item);
}

void ItemsHolder::reorder(const std::vector<ClipboardItem>& moving, const ClipboardItem& target)
{
    std::vector<ClipboardItem> changed;
    QHash<QUuid, QDateTime> dates;
    QDateTime running = target.createdAt;
    // Goes from the last moved clip to the first, so that the first gets the newest date and the
    // given order is kept. With a target of 10:00:00 and the clips A, B, B gets 10:00:01 and A
    // gets 10:00:02.
    for (auto it = moving.rbegin(); it != moving.rend(); ++it) {
        running = running.addSecs(1);
        dates.insert(it->id, running);
        changed.push_back(*it);
    }
    // Neighbours above the target that are not newer than the moved clips must make way.
    auto neighbour = std::ranges::find(items(), target.id, &ClipboardItem::id);
    // Climbs from the target until a neighbour is strictly newer than the last date given.
    // Continuing with 10:00:02, a neighbour of 10:00:02 would tie and gets 10:00:03; the next one,
    // of 10:00:05, is newer and ends the climb. Clips above it keep their dates, so only as many
    // are written as needed.
    while (neighbour != items().end() && neighbour != items().begin()) {
        --neighbour;
        if (dates.contains(neighbour->id) || running < neighbour->createdAt)
            break;
        running = running.addSecs(1);
        dates.insert(neighbour->id, running);
        changed.push_back(*neighbour);
    }
    // The dates travel with the task as a copy, keyed by clip id, since the queue runs it after
    // this method has returned.
    changeStored(std::move(changed), [dates](const ClipboardItem& clip, CDClipboardItem& stored) {
        stored.createdAt = dates.value(clip.id);
    });
}

void ItemsHolder::openSelectedItem()
{
    ListController* list = controller();
    const std::optional<ClipboardItem> item = list ? list->selectedItem() : std::nullopt;
    if (!item)
        return;
    const auto open = [this](const QUrl& url) {
        if (m_openUrl)
            m_openUrl(url);
        else
            FileService().open(url);
    };
    // Files and links are the only contents opened here; for others the key does nothing and the
    // window stays. A file hides the side window even when it is pinned.
    if (const auto* file = item->itemContent.as<ItemContent::File>()) {
        open(file->url);
        if (m_hideSideWindow)
            m_hideSideWindow(true);
    } else if (const auto* link = item->itemContent.as<ItemContent::Link>()) {
        open(link->url);
        // A pinned side window stays for the next link.
        if (m_hideSideWindow)
            m_hideSideWindow(false);
    }
}

void ItemsHolder::handleToggleSideWindowPress()
{
    if (m_place != Place::compact || !m_sideWindowShown || !m_setSideWindowShown)
        return;
    const bool shown = m_sideWindowShown();
    if (!m_settings().quickMode()) {
        m_setSideWindowShown(!shown);
        return;
    }
    // With quick mode on, the first press opens the window and marks quick mode as running, and
    // further presses select the next clip. A window that is shown without quick mode running is
    // closed by the press.
    if (!shown) {
        m_compactState.setInQuickMode(true);
        m_setSideWindowShown(true);
    } else if (m_compactState.isInQuickMode()) {
        if (ListController* list = controller())
            list->selectNextItem();
    } else if (m_hideSideWindow) {
        m_hideSideWindow(true);
    }
}

void ItemsHolder::handleFlagsChange(Qt::KeyboardModifiers modifiers)
{
    // Modifier changes matter only while quick mode runs in a shown side window; at other times
    // they are ignored.
    if (m_place != Place::compact || !m_compactState.isInQuickMode() || !m_sideWindowShown || !m_sideWindowShown())
        return;
    const Preference settings = m_settings();
    if (!settings.quickMode())
        return;
    const std::optional<QKeyCombination> combination = toggleShortcut();
    if (!combination)
        return;
    const Qt::KeyboardModifiers held = combination->keyboardModifiers();
    // Quick mode ends as soon as one of the shortcut's modifiers is missing, not only when all are
    // released. For Ctrl+Alt with a letter, releasing Alt leaves Ctrl, which differs from
    // Ctrl+Alt.
    if ((modifiers & held) != held) {
        // Cleared first, so that releasing the remaining modifiers does not run the action a
        // second time; the test at the top then returns early.
        m_compactState.setInQuickMode(false);
        performCopyPasteAction(settings.quickModeTo());
        if (m_hideSideWindow)
            m_hideSideWindow(true);
        return;
    }
    // Shift added to a Ctrl shortcut walks back.
    if (held.testFlag(Qt::ControlModifier) && modifiers.testFlag(Qt::ControlModifier) &&
        modifiers.testFlag(Qt::ShiftModifier)) {
        if (ListController* list = controller())
            list->selectPreviousItem();
    }
}

void ItemsHolder::handleSearchFieldEvent(const KeyEvent& event)
{
    switch (event.kind) {
    case Kind::cmdNumber:
    // Number keys name their clip themselves, so they act at once on the rows shown now and do not
    // wait for a pending search.
    case Kind::cmdShiftNumber:
        handleKeyEvent(event);
        return;
    case Kind::cmdC:
    case Kind::cmdShiftC:
    case Kind::enter:
    case Kind::shiftEnter:
        break;
    default:
        return;
    }
    // Holds a copy of the event because it may run only after the search has loaded. Selecting the
    // first row comes first, as handleKeyEvent acts on the selected clip.
    const auto actOnFirst = [this, event] {
        if (ListController* list = controller()) {
            list->selectItem(0);
            handleKeyEvent(event);
        }
    };
    // The typed text is what the user means: a search still waiting for its pause runs now, and the key acts
    // on its first result.
    if (m_searchPending || m_loadingState.isLoading()) {
        // Stored before the reload starts, so the result finds it in place. There is room for one
        // action: a second key pressed while waiting replaces the first.
        m_afterSearch = actOnFirst;
        // If the search is still in its pause, the timer is cancelled and the reload starts now,
        // so the same text is not loaded again when the pause ends. If a load is already running,
        // no new one is started and the key waits for that one.
        if (m_searchPending) {
            m_searchState.searchDebouncer().cancel();
            reload();
        }
        return;
    }
    actOnFirst();
}

} // namespace Clipnest
