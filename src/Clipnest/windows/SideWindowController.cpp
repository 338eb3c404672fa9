// SPDX-License-Identifier: GPL-3.0-or-later
#include "SideWindowController.h"

#include "Clipnest/list/ClipActions.h"
#include "Clipnest/list/ClipListState.h"
#include "Clipnest/list/CollectionView.h"
#include "Clipnest/list/SideWindowQuickMode.h"
#include "Clipnest/model/Store.h"
#include "Clipnest/windows/SideWindow.h"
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

// Holds whether the side window should show, which collection is selected and whether the window
// is movable, and builds the window and its view on first need. setShowsSideWindow() only records
// the wish and emits a signal; placeSideWindow() moves the window. The view needs both the window
// and the list given to attachList(), so whichever comes second triggers buildView(). Hiding is
// delayed, and a show asked for meanwhile cancels it through m_showCount.
const QString isMovableKey = QStringLiteral("CompactState.isMovable");

} // namespace

SideWindowController::SideWindowController(Store& settings, QObject* parent) : QObject(parent), m_settings(settings) {}

SideWindowController::~SideWindowController() = default;

void SideWindowController::setShowsSideWindow(bool shows)
{
    // Counted even when already shown: asking again still overrules a hide that is pending.
    if (shows)
        ++m_showCount;
    if (m_showsSideWindow == shows)
        return;
    // Stored before the signal, so a slot that asks for the state already gets the new value.
    m_showsSideWindow = shows;
    emit showsSideWindowChanged(shows);
}

SideWindow& SideWindowController::window()
{
    if (!m_window) {
        // Both settings are closures read at each placing, so a changed position or movable switch
        // takes effect without rebuilding the window.
        m_window = std::make_unique<SideWindow>(SideWindow::Settings{
            .position = [this] { return m_settings.preference().position; },
            .isMovable = [this] { return isMovable(); },
        });
        // Does nothing until attachList() has supplied a list and a maker; attachList() then
        // builds the view itself.
        buildView();
    }
    return *m_window;
}

void SideWindowController::placeSideWindow(bool shows)
{
    // Hiding a window that was never built must not build it.
    if (shows || m_window)
        window().placeSideWindow(shows);
}

bool SideWindowController::isMovable() const
{
    return Toolcrate::readDefault<bool>(Toolcrate::UserDefaults::standard(), isMovableKey).value_or(false);
}

void SideWindowController::toggleMovable()
{
    // Written first, because the window reads the switch back through isMovable() while it is
    // being placed.
    Toolcrate::UserDefaults::standard().set(isMovableKey, !isMovable());
    // Placed directly, since setShowsSideWindow(true) returns early for a window already shown. A
    // hidden one picks the switch up at its next placing.
    if (m_showsSideWindow)
        window().placeSideWindow(true);
}

ListQuery::SideWindowSelection SideWindowController::selection() const
{
    // Returns a copy made under the lock, so a caller on another thread never reads a selection
    // while it is being replaced.
    std::lock_guard lock(m_selectionMutex);
    return m_selection;
}

void SideWindowController::setSelection(const ListQuery::SideWindowSelection& selection)
{
    std::lock_guard lock(m_selectionMutex);
    m_selection = selection;
}

std::optional<Folder> SideWindowController::selectedCollection() const
{
    std::lock_guard lock(m_selectionMutex);
    // The folder is copied before the lock is released; the pointer must not leave this scope. Any
    // other kind of selection gives no value.
    if (const Folder* folder = m_selection.folderValue())
        return *folder;
    return std::nullopt;
}

void SideWindowController::attachList(ClipListState& list, ViewMaker makeView,
                                      std::function<std::optional<QKeyCombination>()> shortcut)
{
    connect(&list.actions(), &ClipActions::hideSideWindowRequested, this, &SideWindowController::hide);
    list.quickMode().setSideWindowShown([this] { return showsSideWindow(); });
    connect(&list.quickMode(), &SideWindowQuickMode::showSideWindowRequested, this,
            &SideWindowController::setShowsSideWindow);
    list.quickMode().setToggleShortcut(std::move(shortcut));
    connect(this, &SideWindowController::showsSideWindowChanged, &list, [&list](bool shows) {
        if (!shows)
            list.closeWindow();
    });
    // The shortcut's press goes to the list state, which lives whether or not the window was built yet.
    m_togglePresses = Platform::NotificationCenter::defaultCenter().addObserver(
        u"didPressToggleSideWindow"_s, &DispatchQueue::main(),
        [list = QPointer<ClipListState>(&list)](const Platform::Notification&) {
            // The observer is held by the controller and can outlast the list, hence the check.
            if (list)
                list->quickMode().handleToggleSideWindowPress();
        },
        this);
    // List and maker must both be set before buildView(), which returns without them.
    m_list = &list;
    m_makeView = std::move(makeView);
    if (m_window)
        buildView();
}

void SideWindowController::whenViewBuilt(std::function<void(SideWindowView&)> setup)
{
    // With the view built, the setup runs at once; before that it waits, and buildView() runs the
    // waiting ones in the order they came.
    if (m_view)
        setup(*m_view);
    else
        m_viewSetups.push_back(std::move(setup));
}

void SideWindowController::buildView()
{
    // Builds the view once only. Both callers make sure that m_window exists, which the code below
    // dereferences.
    if (!m_makeView || !m_list || m_view)
        return;
    // The maker may ask for the window (its key handler), which is set by now.
    SideWindowView* view = m_makeView();
    // Without a view m_view stays unset and the waiting setups stay queued for a later try.
    if (!view)
        return;
    m_view = view;
    ClipListState& list = *m_list;
    SideWindow& side = *m_window;
    side.setContentView(view);
    side.setListView(
        [view = QPointer<SideWindowView>(view)]() -> QWidget* { return view ? view->listView() : nullptr; });
    SideWindowQuickMode& quick = list.quickMode();
    // Asked at each key press, so a changed shortcut applies at once. The closure holds a plain
    // reference, so the list state must outlive the window's use of it.
    side.setQuickModeShortcut([&quick] { return quick.toggleShortcut(); });
    connect(&side, &SideWindow::quickModeShortcutPressed, &quick, &SideWindowQuickMode::handleToggleSideWindowPress);
    connect(&list.sideWindowState(), &SideWindowState::quickModeChanged, &side,
            [&side](bool inQuickMode) { side.holdKeyboard(inQuickMode); });
    // Quick mode may have begun with the press that made the window.
    if (list.sideWindowState().isInQuickMode())
        side.holdKeyboard(true);
    // The queue is emptied before the loop, and m_view is already set, so a setup that calls
    // whenViewBuilt() runs its own at once and does not alter the list being walked.
    for (const auto& setup : std::exchange(m_viewSetups, {}))
        setup(*view);
}

void SideWindowController::hide(bool force)
{
    // Both the queued request and the delayed hide may run after the controller is gone.
    QPointer<SideWindowController> guard(this);
    const auto request = [guard, force] {
        if (!guard || !guard->m_showsSideWindow)
            return;
        // The pin is checked when the request runs, not after the delay, so pinning during the
        // delay does not stop the hide. Force overrules the pin but not a later show.
        if (!force && guard->m_settings.preference().pinSideWindow)
            return;
        // A show asked for in between is the user's latest wish: the pending hide gives way to it.
        DispatchQueue::main().asyncAfter(hideDelay, [guard, showCount = guard->m_showCount] {
            // If the count was 3 at the request and a show raised it to 4, the two differ and the
            // hide is dropped.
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
