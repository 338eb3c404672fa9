// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClipKeyMap.h"

#include "Clipnest/list/ClipActions.h"
#include "Clipnest/list/ClipListState.h"
#include "Clipnest/list/SideWindowQuickMode.h"
#include "Clipnest/model/Folder.h"
#include "Platform/base/DispatchQueue.h"
#include "Platform/base/NotificationCenter.h"

#include <QPointer>

#include <algorithm>

namespace Clipnest
{

using Action = Preference::CopyPasteAction;
using Kind = KeyEvent::Kind;

// Routes a key event to one of three places: the clip actions, the list's controller or side
// window selection, or the quick mode. Most commands act on the controller's selected clip and do
// nothing without one, while the numbered ones go by position in the list. Search field events are
// filtered first, then fed back through the same routing once a pending search has run. The
// controller can be null and is looked up anew for each event.
ClipKeyMap::ClipKeyMap(ClipListState& list, ClipActions& actions, SideWindowQuickMode& quickMode, QObject* parent)
    : QObject(parent), m_list(list), m_actions(actions), m_quickMode(quickMode)
{}

ClipKeyMap::~ClipKeyMap() = default;

void ClipKeyMap::performCmdNumber(int number)
{
    // Testing for less than 1 first keeps a negative number from becoming a huge unsigned one.
    // With three clips, 3 acts on items()[2] and 4 is ignored, as is every number on an empty
    // list.
    if (number < 1 || std::size_t(number) > m_list.items().size())
        return;
    m_actions.performCopyPaste(m_list.settings().cmdNumberAction, m_list.items()[std::size_t(number) - 1]);
}

void ClipKeyMap::performCmdShiftNumber(int number)
{
    if (number < 1 || std::size_t(number) > m_list.items().size())
        return;
    const Action setting = m_list.settings().cmdNumberAction;
    const ClipboardItem& item = m_list.items()[std::size_t(number) - 1];
    // The setting decides only between pasting and copying here; both branches use the raw
    // variant, whichever form the setting names.
    if (setting == Action::paste || setting == Action::pasteRaw)
        m_actions.pasteRaw(item);
    else
        m_actions.copyRaw(item);
}

// Each press undoes one layer, tested from the topmost down: an open popover, then the side
// window's search, then a selection of several clips, and last the window itself. Reordering the
// tests would, for example, hide the window while its popover is still open.
void ClipKeyMap::handleEscape()
{
    ListController* list = m_list.controller();
    if (!list)
        return;
    if (list->isPopoverShown()) {
        list->closePopover();
        return;
    }
    if (m_list.place() == ClipListState::Place::side &&
        m_list.sideWindowState().selection() == ClipListState::Side::Selection::search()) {
        m_list.setSideWindowSelection(ClipListState::Side::Selection::all(), QString());
        return;
    }
    const std::optional<ClipboardItem> selected = list->selectedItem();
    // With no clip or one clip selected the window hides; with three selected, the press only
    // clears the selection.
    if (!selected || list->selectedItems(*selected).size() < 2) {
        m_actions.hideSideWindow(true);
        return;
    }
    list->deselectAll();
}

void ClipKeyMap::handleTab()
{
    if (m_list.place() == ClipListState::Place::side &&
        m_list.sideWindowState().selection() == ClipListState::Side::Selection::search())
        Platform::NotificationCenter::defaultCenter().post(focusSearch);
}

// With collections A and B, next goes from all to A, B and all again; previous goes from all to B,
// A and all.
void ClipKeyMap::switchFolder(bool next)
{
    if (m_list.place() != ClipListState::Place::side)
        return;
    const ClipListState::Side::Selection current = m_list.sideWindowState().selection();
    // Leaving search lands on all in either direction, so the cycle starts from a known place.
    if (current == ClipListState::Side::Selection::search()) {
        m_list.setSideWindowSelection(ClipListState::Side::Selection::all(), QString());
        return;
    }
    const std::vector<Folder> folders = m_list.folders();
    const auto n = std::ptrdiff_t(folders.size());
    std::optional<ClipListState::Side::Selection> chosen;
    if (current == ClipListState::Side::Selection::all()) {
        if (n == 0)
            return;
        chosen = ClipListState::Side::Selection::collection(next ? folders.front() : folders.back());
    } else {
        const auto found = std::find_if(folders.begin(), folders.end(), [&](const Folder& folder) {
            // Matched by id, so a collection whose other fields have changed since it was selected
            // is still found.
            return current.folderValue() && current.folderValue()->id == folder.id;
        });
        // A selected collection that is no longer in the list has no neighbours, so the selection
        // stays as it is.
        if (found == folders.end())
            return;
        // Signed, so that stepping back from the first collection gives -1 instead of wrapping.
        // With three collections, both -1 and 3 fall outside the range and select all.
        const std::ptrdiff_t i = found - folders.begin() + (next ? 1 : -1);
        chosen = i >= 0 && i < n ? ClipListState::Side::Selection::collection(folders[std::size_t(i)])
                                 : ClipListState::Side::Selection::all();
    }
    m_list.setSideWindowSelection(*chosen, QString());
}

void ClipKeyMap::handleKeyEvent(const KeyEvent& event)
{
    ListController* list = m_list.controller();
    // A null controller counts as no selection, so an action passed to withSelected runs only when
    // the controller exists and may use it unchecked.
    const auto selected = [list] { return list ? list->selectedItem() : std::nullopt; };
    const auto withSelected = [&](auto action) {
        if (const std::optional<ClipboardItem> item = selected())
            action(*item);
    };
    switch (event.kind) {
    case Kind::startSearch:
        // The typed characters become the initial search text. Once search is selected the event
        // is ignored, so it cannot replace a search already under way.
        if (m_list.place() == ClipListState::Place::side &&
            !(m_list.sideWindowState().selection() == ClipListState::Side::Selection::search()))
            m_list.setSideWindowSelection(ClipListState::Side::Selection::search(), event.characters);
        break;
    case Kind::cmdNumber:
        performCmdNumber(event.number);
        break;
    case Kind::cmdShiftNumber:
        performCmdShiftNumber(event.number);
        break;
    case Kind::flagsChange:
        m_quickMode.handleFlagsChange(event.modifiers);
        break;
    case Kind::upArrow:
    case Kind::downArrow:
    case Kind::leftArrow:
    case Kind::rightArrow:
        // Arrows only give an empty selection its starting row; with a clip selected, nothing
        // happens here.
        if (list && !list->selectedItem())
            list->selectItem(0);
        break;
    case Kind::space:
    case Kind::shiftSpace:
        if (!list)
            break;
        // The popover check comes before the selection, so either space key closes an open
        // popover, whichever mode it was opened in.
        if (list->isPopoverShown())
            list->closePopover();
        else
            withSelected([&](const ClipboardItem& item) {
                list->showPopover(item, event.kind == Kind::space ? ListController::PopoverMode::visual
                                                                  : ListController::PopoverMode::plain);
            });
        break;
    case Kind::deleteKey:
        m_actions.deleteItems();
        break;
    case Kind::cmdC:
        withSelected([this](const ClipboardItem& item) { m_actions.copy(item); });
        break;
    case Kind::cmdShiftC:
        withSelected([this](const ClipboardItem& item) { m_actions.copyRaw(item); });
        break;
    case Kind::esc:
        handleEscape();
        break;
    case Kind::enter:
        withSelected([this](const ClipboardItem& item) { m_actions.paste(item); });
        break;
    case Kind::shiftEnter:
        withSelected([this](const ClipboardItem& item) { m_actions.pasteRaw(item); });
        break;
    case Kind::cmdF:
        if (m_list.place() != ClipListState::Place::side)
            break;
        // When search is already selected, only the focus is requested, which leaves the typed
        // text alone; otherwise search opens with an empty text.
        if (m_list.sideWindowState().selection() == ClipListState::Side::Selection::search())
            Platform::NotificationCenter::defaultCenter().post(focusSearch);
        else
            m_list.setSideWindowSelection(ClipListState::Side::Selection::search(), QString());
        break;
    case Kind::notHoldCmd:
        if (list)
            list->showCmdNumbers(false);
        break;
    case Kind::holdCmd:
        // Passes false while a popover is open, so holding the key then turns the numbers off
        // rather than on.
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
        // Unlike the space keys this does not toggle: it asks for the detail popover even when one
        // is open.
        withSelected(
            [list](const ClipboardItem& item) { list->showPopover(item, ListController::PopoverMode::detail); });
        break;
    case Kind::cmdL:
        withSelected([this](const ClipboardItem& item) { m_actions.toggleLock(item); });
        break;
    case Kind::cmdComma:
        // On the next turn, so the window the key came from has finished with it.
        Platform::DispatchQueue::main().async([self = QPointer(this)] {
            // The map may be destroyed before the queued turn runs; the guarded pointer is then
            // null and no signal is sent.
            if (self)
                emit self->openSettingsRequested();
        });
        break;
    case Kind::cmdO:
        m_actions.openSelectedItem();
        break;
    case Kind::cmdE:
        withSelected([this](const ClipboardItem& item) { m_actions.edit(item); });
        break;
    }
}

void ClipKeyMap::handleSearchFieldEvent(const KeyEvent& event)
{
    switch (event.kind) {
    // Numbered keys need no selection, so they act at once on the list as it stands, without
    // waiting for a pending search.
    case Kind::cmdNumber:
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
    // The event is captured by value because this may run after the handler has returned, and the
    // controller is fetched only then.
    const auto actOnFirst = [this, event] {
        if (ListController* list = m_list.controller()) {
            // The four keys that get this far act on the selected clip, so the first row must be
            // selected before the event is passed on.
            list->selectItem(0);
            handleKeyEvent(event);
        }
    };
    // The typed text is what the user means: a search still waiting for its pause runs now, and the key acts
    // on its first result.
    m_list.afterPendingSearch(actOnFirst);
}

} // namespace Clipnest
