// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/ListQuery.h"
#include "Platform/base/NotificationCenter.h"
#include "Platform/base/ServiceSlot.h"

#include <QKeyCombination>
#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace Clipnest
{

class SideWindow;
class ClipListState;
class SideWindowView;
class Store;

/// The owner of the side window and its one switch, `showsSideWindow`: the rest of the program shows or hides
/// the side window only by writing the switch or by calling hide(); the side window's observers turn each
/// change into placement. The switch lives on the main thread; every launch starts hidden.
class SideWindowController : public QObject, public Platform::ServiceSlot<SideWindowController>
{
    Q_OBJECT
    Q_PROPERTY(bool showsSideWindow READ showsSideWindow WRITE setShowsSideWindow NOTIFY showsSideWindowChanged)

public:
    /// How long after hide() the switch goes off.
    static constexpr auto hideDelay = std::chrono::milliseconds(100);

    /// Reads the pin setting from `settings`, which outlives it.
    explicit SideWindowController(Store& settings, QObject* parent = nullptr);
    ~SideWindowController() override;

    bool showsSideWindow() const { return m_showsSideWindow; }
    /// Main thread; emits `showsSideWindowChanged` when the value changes.
    void setShowsSideWindow(bool shows);
    /// Asks the side window to go away `hideDelay` from now; does nothing when it is hidden, or when it is
    /// pinned and `force` is false. Any thread.
    void hide(bool force);

    /// The side window, built on first use and kept until the manager goes; the attached list's view is built
    /// with it. Main thread.
    SideWindow& window();
    /// The side window when something has used it, else null: an idle program that never showed it carries
    /// none of its widgets. Main thread.
    SideWindow* existingWindow() const { return m_window.get(); }
    /// Slides the side window in or out; a window never built is not built only to be hidden.
    void placeSideWindow(bool shows);
    /// Whether the side window opens at the pointer instead of sliding in at its edge; kept in the standard
    /// user defaults.
    bool isMovable() const;
    /// Flips `isMovable` and places a shown side window anew, at the pointer or back at its edge.
    void toggleMovable();

    /// What the side window's list shows, as its list state last wrote it; everything at start. Any thread.
    ListQuery::SideWindowSelection selection() const;
    void setSelection(const ListQuery::SideWindowSelection& selection);
    /// The collection new clips are filed in when their writer is given none: the one the side window shows.
    /// Any thread.
    std::optional<Folder> selectedCollection() const;

    /// Builds the list's view for the window; the window takes ownership.
    using ViewMaker = std::function<SideWindowView*()>;
    /// Joins the side window's list state and its view to the window: the list shows and hides the window
    /// (directly or in quick mode, where `shortcut` is the side window's own) on each "didPressToggleSideWindow"
    /// of the default centre, hears of each hide, and gets the keys the window takes while it holds the
    /// keyboard. `makeView` builds the window's content when the window is built, at once when it already is.
    void attachList(ClipListState& list, ViewMaker makeView, std::function<std::optional<QKeyCombination>()> shortcut);
    /// Runs `setup` on the list's view once it is built, at once when it already is. Main thread.
    void whenViewBuilt(std::function<void(SideWindowView&)> setup);

signals:
    void showsSideWindowChanged(bool shows);

private:
    Store& m_settings;
    bool m_showsSideWindow = false;
    /// Counts the shows, so a hide scheduled before the last one is dropped.
    quint64 m_showCount = 0;
    void buildView();

    std::unique_ptr<SideWindow> m_window;
    ClipListState* m_list = nullptr;
    ViewMaker m_makeView;
    SideWindowView* m_view = nullptr;
    std::vector<std::function<void(SideWindowView&)>> m_viewSetups;
    Platform::NotificationCenter::Observation m_togglePresses;
    mutable std::mutex m_selectionMutex;
    ListQuery::SideWindowSelection m_selection = ListQuery::SideWindowSelection::all();
};

} // namespace Clipnest
