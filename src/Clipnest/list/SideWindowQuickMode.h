// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QKeyCombination>
#include <QObject>

#include <functional>
#include <optional>

namespace Clipnest
{

class ClipActions;
class ClipListState;

/// The side window's shortcut and its quick mode: a press shows or hides the side window, or, with quick mode
/// on, shows it and walks through the clips with each further press while the shortcut's modifiers stay held;
/// letting go of them acts on the selected clip. Only the side window's list has one that does anything. Main
/// thread; borrows the list state, which owns it, and the state's actions.
class SideWindowQuickMode : public QObject
{
    Q_OBJECT

public:
    SideWindowQuickMode(ClipListState& list, ClipActions& actions, QObject* parent = nullptr);
    ~SideWindowQuickMode() override;

    /// The side window's shortcut was pressed.
    void handleToggleSideWindowPress();
    /// The modifiers held after a change: letting go of the shortcut's modifiers in quick mode acts on the
    /// selected clip and hides the side window.
    void handleFlagsChange(Qt::KeyboardModifiers modifiers);

    /// Whether the side window is shown now; set by the program. Without it presses do nothing.
    void setSideWindowShown(std::function<bool()> isShown) { m_sideWindowShown = std::move(isShown); }
    /// The key combination of the side window's shortcut, none when it has none; set by the program.
    void setToggleShortcut(std::function<std::optional<QKeyCombination>()> combination)
    {
        m_toggleShortcut = std::move(combination);
    }
    std::optional<QKeyCombination> toggleShortcut() const
    {
        return m_toggleShortcut ? m_toggleShortcut() : std::nullopt;
    }

signals:
    /// The side window is to show, or to hide at once.
    void showSideWindowRequested(bool shows);

private:
    ClipListState& m_list;
    ClipActions& m_actions;
    std::function<bool()> m_sideWindowShown;
    std::function<std::optional<QKeyCombination>()> m_toggleShortcut;
};

} // namespace Clipnest
