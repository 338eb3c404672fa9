// SPDX-License-Identifier: GPL-3.0-or-later
#include "CompactManager.h"

#include "Clipnest/list/ClipActions.h"
#include "Clipnest/list/ClipListState.h"
#include "Clipnest/list/CollectionView.h"
#include "Clipnest/list/SideWindowQuickMode.h"
#include "Clipnest/model/Store.h"
#include "Clipnest/windows/CompactWindow.h"
#include "Clipnest/windows/SideWindowView.h"
#include "Platform/base/DispatchQueue.h"
#include "Toolcrate/foundation/UserDefaults.h"

#include <QPointer>

#include <atomic>
#include <utility>

using Platform::DispatchQueue;
using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

namespace
{

// Keeps the side window's shown state and selection, and puts off building the window until it is
// first needed. Showing and hiding pass through setShowsSideWindow, which announces changes by
// signal. The list and the maker of the view arrive through attachList, and buildView joins them
// to the window once all are there, whichever came first. The selection is guarded by a mutex,
// while hide moves its work to the main queue before it reads the shown state.
const QString isMovableKey = QStringLiteral("CompactState.isMovable");

} // namespace

CompactManager::CompactManager(Store& settings, QObject* parent) : QObject(parent), m_settings(settings) {}

CompactManager::~CompactManager() = default;

void CompactManager::setShowsSideWindow(bool shows)
{
    // Counted even when already shown: asking again still overrules a hide that is pending.
    if (shows)
        ++m_showCount;
    if (m_showsSideWindow == shows)
        return;
    // Set before the signal, so that a slot asking for the state gets the new one.
    m_showsSideWindow = shows;
    emit showsSideWindowChanged(shows);
}

CompactWindow& CompactManager::window()
{
    // The position and the movable switch are handed over as functions, so the window can ask for
    // their current values instead of keeping those of the moment it was built. The window must be
    // stored before buildView runs, which uses it.
    if (!m_window) {
        m_window = std::make_unique<CompactWindow>(CompactWindow::Settings{
            .position = [this] { return m_settings.preference().position; },
            .isMovable = [this] { return isMovable(); },
        });
        buildView();
    }
    return *m_window;
}

void CompactManager::placeSideWindow(bool shows)
{
    // Hiding does not build a window just to hide it; showing does.
    if (shows || m_window)
        window().placeSideWindow(shows);
}

bool CompactManager::isMovable() const
{
    // A switch that was never stored counts as not movable.
    return Toolcrate::readDefault<bool>(Toolcrate::UserDefaults::standard(), isMovableKey).value_or(false);
}

void CompactManager::toggleMovable()
{
    Toolcrate::UserDefaults::standard().set(isMovableKey, !isMovable());
    // Placing the shown window again applies the new switch at once.
    if (m_showsSideWindow)
        window().placeSideWindow(true);
}

ListQuery::CompactSelection CompactManager::selection() const
{
    std::lock_guard lock(m_selectionMutex);
    return m_selection;
}

void CompactManager::setSelection(const ListQuery::CompactSelection& selection)
{
    std::lock_guard lock(m_selectionMutex);
    m_selection = selection;
}

std::optional<Folder> CompactManager::selectedCollection() const
{
    // folderValue points into the guarded selection, so the folder is copied out while the lock is
    // still held.
    std::lock_guard lock(m_selectionMutex);
    if (const Folder* folder = m_selection.folderValue())
        return *folder;
    return std::nullopt;
}

void CompactManager::attachList(ClipListState& list, ViewMaker makeView,
                                std::function<std::optional<QKeyCombination>()> shortcut)
{
    connect(&list.actions(), &ClipActions::hideSideWindowRequested, this, &CompactManager::hide);
    list.quickMode().setSideWindowShown([this] { return showsSideWindow(); });
    connect(&list.quickMode(), &SideWindowQuickMode::showSideWindowRequested, this,
            &CompactManager::setShowsSideWindow);
    list.quickMode().setToggleShortcut(std::move(shortcut));
    // With the list as the context object, the connection ends when the list is destroyed, and the
    // captured reference is not used after that.
    connect(this, &CompactManager::showsSideWindowChanged, &list, [&list](bool shows) {
        if (!shows)
            list.closeWindow();
    });
    // The shortcut's press goes to the list state, which lives whether or not the window was built yet.
    m_togglePresses = Platform::NotificationCenter::defaultCenter().addObserver(
        u"didPressToggleSideWindow"_s, &DispatchQueue::main(),
        [list = QPointer<ClipListState>(&list)](const Platform::Notification&) {
            if (list)
                list->quickMode().handleToggleSideWindowPress();
        },
        this);
    m_list = &list;
    m_makeView = std::move(makeView);
    // A window built before the list was attached gets its view here; otherwise window() sees to
    // it later.
    if (m_window)
        buildView();
}

void CompactManager::whenViewBuilt(std::function<void(SideWindowView&)> setup)
{
    // Runs at once when the view exists, else waits for buildView, so callers need not care which
    // comes first.
    if (m_view)
        setup(*m_view);
    else
        m_viewSetups.push_back(std::move(setup));
}

void CompactManager::buildView()
{
    // Does nothing until both maker and list are set, and nothing again once there is a view. The
    // window must exist before the call.
    if (!m_makeView || !m_list || m_view)
        return;
    // The maker may ask for the window (its key handler), which is set by now.
    SideWindowView* view = m_makeView();
    if (!view)
        return;
    // Set before the waiting setups run, so one that calls whenViewBuilt again is served directly.
    m_view = view;
    ClipListState& list = *m_list;
    CompactWindow& side = *m_window;
    side.setContentView(view);
    side.setListView(
        [view = QPointer<SideWindowView>(view)]() -> QWidget* { return view ? view->listView() : nullptr; });
    SideWindowQuickMode& quick = list.quickMode();
    side.setQuickModeShortcut([&quick] { return quick.toggleShortcut(); });
    connect(&side, &CompactWindow::quickModeShortcutPressed, &quick, &SideWindowQuickMode::handleToggleSideWindowPress);
    connect(&list.compactState(), &CompactState::quickModeChanged, &side,
            [&side](bool inQuickMode) { side.holdKeyboard(inQuickMode); });
    // Quick mode may have begun with the press that made the window.
    if (list.compactState().isInQuickMode())
        side.holdKeyboard(true);
    // The exchange empties the member first: each setup runs once, and the list being walked
    // cannot change underneath.
    for (const auto& setup : std::exchange(m_viewSetups, {}))
        setup(*view);
}

void CompactManager::hide(bool force)
{
    // The request and the delayed hide may both run after the manager is gone; the guard is null
    // then and they do nothing.
    QPointer<CompactManager> guard(this);
    const auto request = [guard, force] {
        if (!guard || !guard->m_showsSideWindow)
            return;
        // A pinned window stays unless the hide is forced. The pin is read now, not after the
        // delay.
        if (!force && guard->m_settings.preference().pinSideWindow)
            return;
        // A show asked for in between is the user's latest wish: the pending hide gives way to it.
        DispatchQueue::main().asyncAfter(hideDelay, [guard, showCount = guard->m_showCount] {
            // A hide asked for at count 4 is dropped when a show has raised the count to 5 in the
            // meantime.
            if (guard && guard->m_showCount == showCount)
                guard->setShowsSideWindow(false);
        });
    };
    // The switch is read where it lives.
    if (DispatchQueue::main().isCurrent())
        request();
    else
        DispatchQueue::main().async(request);
}

} // namespace Clipnest
