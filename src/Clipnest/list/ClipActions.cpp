// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClipActions.h"

#include "Clipnest/list/ClipListServices.h"
#include "Clipnest/list/ClipListState.h"
#include "Clipnest/model/Database.h"
#include "Clipnest/model/Folder.h"
#include "Clipnest/model/ItemsLoader.h"
#include "Clipnest/model/StoredClip.h"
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

// Runs the commands of a clip list: copy and paste, lock, folder, delete, reorder, transform and
// open. perform() sends a ClipAction to its method, and most methods widen the clicked clip to the
// list's actionItems() before acting. Changes to stored clips run on the database's background
// context queue, mostly through changeStored(), while messages and signals belong to the main
// thread. Order in the list follows createdAt, so moving a clip means giving it a new date.
ClipActions::ClipActions(ClipListState& list, QObject* parent) : QObject(parent), m_list(list) {}

ClipActions::~ClipActions() = default;

// A side window that is to hide and is not pinned closes instead of showing the message; in every
// other case the message is shown.
void ClipActions::afterCopyOrPaste(HUDMessage message, bool hides)
{
    if (m_list.place() == ClipListState::Place::side && hides && !m_list.settings().pinSideWindow) {
        hideSideWindow(true);
        return;
    }
    m_list.showMessage(message);
}

// The copy, paste and raw variants all end here. The feedback comes before the job is handed over,
// so it does not wait for the result.
void ClipActions::runCopyOrPaste(const ClipboardItem& item, bool raw, bool pastes)
{
    // Without a list view there is no selection to copy, and writing an empty pasteboard would lose what
    // the user had copied.
    const std::vector<ClipboardItem> items = m_list.actionItems(item);
    if (items.empty())
        return;
    ClipJobs* jobs = ClipListServices::available(m_list.services().jobs, "copy and paste");
    if (!jobs)
        return;
    const Preference settings = m_list.settings();
    afterCopyOrPaste(pastes ? HUDMessage::pasted : HUDMessage::copied,
                     pastes ? settings.hidesSideWindowAfterPaste : settings.hidesSideWindowAfterCopy);
    const QList<ClipboardItem> clips(items.begin(), items.end());
    // The job may call this after the list has gone, hence the guarded pointer. Only the clicked
    // clip is promoted, even when a whole selection was copied.
    const auto promote = [self = QPointer(this), item] {
        if (self && self->m_list.itemsLoader())
            self->m_list.promoteRecentCopy(item);
    };
    if (pastes)
        jobs->paste(clips, raw, promote);
    else
        jobs->copy(clips, raw, promote);
}

void ClipActions::copy(const ClipboardItem& item)
{
    runCopyOrPaste(item, false, false);
}

void ClipActions::copyRaw(const ClipboardItem& item)
{
    runCopyOrPaste(item, true, false);
}

void ClipActions::paste(const ClipboardItem& item)
{
    runCopyOrPaste(item, false, true);
}

void ClipActions::pasteRaw(const ClipboardItem& item)
{
    runCopyOrPaste(item, true, true);
}

void ClipActions::performCopyPaste(Action action, const ClipboardItem& item)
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

void ClipActions::performCopyPasteAction(Action action)
{
    const ListController* list = m_list.controller();
    if (!list)
        return;
    if (const std::optional<ClipboardItem> item = list->selectedItem())
        performCopyPaste(action, *item);
}

// Runs `body` on the background queue for each stored clip that belongs to `items`, all within one
// performAndSave(). `body` must therefore not touch the list or other main-thread state. `changed`
// may be empty; otherwise it runs once on the main thread.
void ClipActions::changeStored(std::vector<ClipboardItem> items,
                               std::function<void(const ClipboardItem&, StoredClip&)> body,
                               std::function<void()> changed)
{
    const std::shared_ptr<Platform::Context> context = m_list.database().backgroundContext();
    if (!m_list.itemsLoader() || !context || items.empty())
        return;
    // Only a weak reference to the context is queued, so waiting work does not keep it alive; if
    // it has gone by then, nothing is changed.
    context->queue().async([weak = std::weak_ptr(context), &database = m_list.database(), items = std::move(items),
                            body = std::move(body), changed = std::move(changed), self = QPointer(this)] {
        const auto alive = weak.lock();
        if (!alive)
            return;
        int count = 0;
        database.performAndSave([&] {
            for (const ClipboardItem& item : items)
                ClipboardItem::managedItem({item}, *alive, [&](StoredClip& stored) {
                    body(item, stored);
                    // Counts the clips `body` really ran on. If none of the three items given were
                    // reached, the count stays 0 and no message claims a change.
                    ++count;
                });
        });
        if (count > 0 && changed)
            Platform::DispatchQueue::main().async([self, changed] {
                // `changed` may hold a plain pointer to this object, as in toggleLock(), so it
                // runs only while the object lives.
                if (self)
                    changed();
            });
    });
}

void ClipActions::toggleLock(const ClipboardItem& item)
{
    if (!m_list.controller())
        return;
    // The clicked clip decides for the whole selection. Clicking an unlocked clip locks all of
    // them, including those already locked, instead of flipping each one.
    const bool locks = !item.locked;
    // The message tells of a change the store made, so a list that cannot change its clips says nothing.
    changeStored(
        m_list.actionItems(item), [locks](const ClipboardItem&, StoredClip& stored) { stored.locked = locks; },
        [this, locks] { m_list.showMessage(locks ? HUDMessage::locked : HUDMessage::unlocked); });
}

void ClipActions::restore(const ClipboardItem& item)
{
    if (!m_list.controller())
        return;
    changeStored(m_list.actionItems(item),
                 [](const ClipboardItem&, StoredClip& stored) { stored.markedDelete = false; });
}

// Choosing the folder the clicked clip is already in takes it out again. The rest of the selection
// gets the same result, whichever folders it was in.
void ClipActions::toggleFolder(const ClipboardItem& item, const Folder& folder)
{
    if (!m_list.controller())
        return;
    const std::optional<QUuid> target = item.collectionId == folder.id ? std::nullopt : std::optional<QUuid>(folder.id);
    changeStored(m_list.actionItems(item),
                 [target](const ClipboardItem&, StoredClip& stored) { stored.collectionId = target; });
}

// Unlike toggleFolder(), this only puts clips into the folder: one already there stays. The ids
// may belong to clips the list does not show.
void ClipActions::fileInFolder(const QList<QUuid>& ids, const Folder& folder)
{
    QList<QVariant> wanted;
    // Collects each id once and skips null ones, since several dragged ids can bring in the same
    // selection.
    const auto want = [&wanted](const QUuid& id) {
        if (!id.isNull() && !wanted.contains(QVariant(id)))
            wanted.append(QVariant(id));
    };
    for (const QUuid& id : ids) {
        const auto shown = std::find_if(m_list.items().begin(), m_list.items().end(),
                                        [&id](const ClipboardItem& clip) { return clip.id == id; });
        if (shown == m_list.items().end()) {
            // A clip that is not on screen cannot be part of the selection, so it goes in alone.
            want(id);
            continue;
        }
        // A clip dragged out of the selection takes the whole selection with it.
        for (const ClipboardItem& clip : m_list.actionItems(*shown))
            want(clip.id);
        // actionItems() may come back without the clip, for instance when there is no list view;
        // the dragged clip is filed in any case.
        want(id);
    }
    const std::shared_ptr<Platform::Context> context = m_list.database().backgroundContext();
    if (!context || wanted.isEmpty())
        return;
    context->queue().async([weak = std::weak_ptr(context), &database = m_list.database(), wanted, target = folder.id] {
        const auto alive = weak.lock();
        if (!alive)
            return;
        // The store, not the list on screen, says which clips these ids are: the list may show another
        // collection or page.
        Platform::FetchRequest request(StoredClip::entityName);
        request.predicate =
            Platform::Predicate::comparison(Platform::KeyPath(u"id"_s), Platform::Predicate::Operator::in, wanted);
        const auto objects = alive->fetch(request);
        if (!objects)
            return;
        database.performAndSave([&] {
            for (const Platform::ManagedObject& object : *objects) {
                const StoredClip before = StoredClip::fromObject(object);
                // Clips already in the folder are left out, so they cause no needless write.
                if (before.collectionId == target)
                    continue;
                StoredClip after = before;
                after.collectionId = target;
                (void)alive->update(before.objectId, after.changes(before)); // a clip gone meanwhile stays gone
            }
        });
    });
}

// Deletes the given clip's selection or, with none given, that of the selected clip. Locked clips
// are left out, first by the list's copy and then by the store's own value.
void ClipActions::deleteItems(const std::optional<ClipboardItem>& given)
{
    ListController* list = m_list.controller();
    if (!list)
        return;
    const std::optional<ClipboardItem> item = given ? given : list->selectedItem();
    if (!item)
        return;
    // Despite its name, `kept` holds the clips to delete, once the locked ones are taken out.
    std::vector<ClipboardItem> kept = m_list.actionItems(*item);
    std::erase_if(kept, [](const ClipboardItem& clip) { return clip.locked; });
    // The message appears only if every clip is locked; in a mixed selection the unlocked ones are
    // deleted without a word about the rest.
    if (kept.empty()) {
        m_list.showMessage(HUDMessage::locked);
        return;
    }
    const std::shared_ptr<Platform::Context> context = m_list.database().backgroundContext();
    if (m_list.itemsLoader() && context) {
        context->queue().async([weak = std::weak_ptr(context), &database = m_list.database(), kept] {
            const auto alive = weak.lock();
            if (!alive)
                return;
            // The list's copy may be older than a lock made a moment ago: the store's own value decides.
            std::vector<ClipboardItem> unlocked;
            for (const ClipboardItem& clip : kept) {
                if (!clip.objectId)
                    continue;
                const auto object = alive->existingObject(*clip.objectId);
                if (object && !StoredClip::fromObject(*object).locked)
                    unlocked.push_back(clip);
            }
            database.performAndSave([&] { database.deleteClipboardItems(unlocked, *alive, false); });
        });
        // Runs right away and does not wait for the deletion queued above.
        list->rememberSelection(kept.back());
    }
    // Equal sizes mean that everything shown is being deleted. With five clips shown, five
    // unlocked ones lead to a reload; if one is locked, four remain in `kept` and there is none.
    if (kept.size() == m_list.items().size())
        m_list.reloadAfterDeletingAll();
}

// Shift turns the configured copy or paste into its raw variant; a setting that is already raw
// stays raw.
void ClipActions::doubleTap(const ClipboardItem& item, Qt::KeyboardModifiers modifiers)
{
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    switch (m_list.settings().doubleTapTo()) {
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

// Each kind returns from its own case, and there is no default, so a compiler that warns about
// unhandled enum values can point out a new kind.
void ClipActions::perform(const ClipAction& action, const ClipboardItem& item)
{
    using ActionKind = ClipAction::Kind;
    ListController* list = m_list.controller();
    switch (action.kind) {
    case ActionKind::toggleFolder:
        // A toggleFolder action without a folder is ignored, as is a transform action without a
        // transform.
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
        // The action carries no modifiers, so the keyboard is asked for its state at this moment.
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
        emit peerShareRequested(ClipTextService::withWholeText(m_list.database(), item));
        return;
    }
}

void ClipActions::edit(const ClipboardItem& item)
{
    // The signal goes out on a later turn of the main queue, after the menu or mouse handler that
    // asked for it has returned. The clip is copied, and nothing is emitted if this object is gone
    // by then.
    Platform::DispatchQueue::main().async([self = QPointer(this), item] {
        if (self)
            emit self->editRequested(item);
    });
}

void ClipActions::applyTransform(const ClipboardItem& item, const Transform& transform)
{
    if (!m_list.controller())
        return;
    TransformService* service = ClipListServices::available(m_list.services().transformService, "transform");
    if (!service)
        return;
    // The qualified name is needed: inside the class, the member of the same name would hide the
    // free function.
    Clipnest::applyTransform(m_list.actionItems(item), transform, *service, m_list.database(), this);
}

void ClipActions::moveTop(const ClipboardItem& item)
{
    if (!m_list.controller() || m_list.items().empty())
        return;
    // The newest of the clips shown is the target, so the moved clips get dates later than
    // anything on screen.
    const auto newest = std::ranges::max_element(m_list.items(), {}, &ClipboardItem::createdAt);
    reorder(m_list.actionItems(item), *newest);
}

void ClipActions::moveUp(const ClipboardItem& item)
{
    if (!m_list.controller())
        return;
    const auto found = std::ranges::find(m_list.items(), item.id, &ClipboardItem::id);
    // A clip that is first or no longer in the list has nothing above it to pass.
    if (found == m_list.items().end() || found == m_list.items().begin())
        return;
    // Moves the clicked clip alone, not the selection, by dating it just after the clip above.
    reorder({item}, *(found - 1));
}

void ClipActions::moveDown(const ClipboardItem& item)
{
    if (!m_list.controller())
        return;
    const auto found = std::ranges::find(m_list.items(), item.id, &ClipboardItem::id);
    if (found == m_list.items().end() || found + 1 == m_list.items().end())
        return;
    // Moving down is done by lifting the clip below over this one. With A at 12:00:30, B at :20
    // and C at :10, moving B down dates C at :21, which gives A, C, B.
    reorder({*(found + 1)}, item);
}

// Places `moving` directly above `target` in a list sorted newest first, by handing out dates one
// second apart and changing as few other clips as it can.
void ClipActions::reorder(const std::vector<ClipboardItem>& moving, const ClipboardItem& target)
{
    std::vector<ClipboardItem> changed;
    QHash<QUuid, QDateTime> dates;
    QDateTime running = target.createdAt;
    // Walked from last to first so the clips keep their order: with X, Y moving and the target at
    // 12:00:00, Y gets 12:00:01 and X 12:00:02.
    for (auto it = moving.rbegin(); it != moving.rend(); ++it) {
        running = running.addSecs(1);
        dates.insert(it->id, running);
        changed.push_back(*it);
    }
    // Neighbours above the target that are not newer than the moved clips must make way.
    auto neighbour = std::ranges::find(m_list.items(), target.id, &ClipboardItem::id);
    // Say one clip was moved over a target at 12:00:00 and so got :01. A neighbour above at :01 is
    // not newer and moves to :02; the next one, at :05, is, and the loop ends. A target missing
    // from the list skips the loop.
    while (neighbour != m_list.items().end() && neighbour != m_list.items().begin()) {
        --neighbour;
        if (dates.contains(neighbour->id) || running < neighbour->createdAt)
            break;
        running = running.addSecs(1);
        dates.insert(neighbour->id, running);
        changed.push_back(*neighbour);
    }
    // The dates are worked out here from the list and copied into the job, so the background queue
    // only has to look them up by id.
    changeStored(std::move(changed),
                 [dates](const ClipboardItem& clip, StoredClip& stored) { stored.createdAt = dates.value(clip.id); });
}

// Only files and links can be opened; for other content, or without a selection, nothing happens.
// Opening itself is left to whoever receives openUrlRequested.
void ClipActions::openSelectedItem()
{
    ListController* list = m_list.controller();
    const std::optional<ClipboardItem> item = list ? list->selectedItem() : std::nullopt;
    if (!item)
        return;
    if (const auto* file = item->itemContent.as<ItemContent::File>()) {
        emit openUrlRequested(file->url);
        hideSideWindow(true);
    } else if (const auto* link = item->itemContent.as<ItemContent::Link>()) {
        emit openUrlRequested(link->url);
        // A pinned side window stays for the next link.
        hideSideWindow(false);
    }
}

} // namespace Clipnest
