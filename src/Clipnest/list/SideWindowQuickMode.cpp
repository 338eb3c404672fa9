// SPDX-License-Identifier: GPL-3.0-or-later
#include "SideWindowQuickMode.h"

#include "Clipnest/list/ClipActions.h"
#include "Clipnest/list/ClipListState.h"

namespace Clipnest
{

// Turns presses of the side window's shortcut and changes of the held modifiers into show
// requests, selection steps and the closing copy or paste. A press on the hidden window raises the
// quick mode flag in the list's side window state, and the modifier handler acts only while that
// flag is up. Neither handler does anything for a list placed elsewhere or before the shown-check
// is set.
SideWindowQuickMode::SideWindowQuickMode(ClipListState& list, ClipActions& actions, QObject* parent)
    : QObject(parent), m_list(list), m_actions(actions)
{}

SideWindowQuickMode::~SideWindowQuickMode() = default;

void SideWindowQuickMode::handleToggleSideWindowPress()
{
    if (m_list.place() != ClipListState::Place::side || !m_sideWindowShown)
        return;
    const bool shown = m_sideWindowShown();
    if (!m_list.settings().quickMode()) {
        emit showSideWindowRequested(!shown);
        return;
    }
    // The flag goes up before the request, so a directly connected slot already finds quick mode
    // on.
    if (!shown) {
        m_list.sideWindowState().setInQuickMode(true);
        emit showSideWindowRequested(true);
    } else if (m_list.sideWindowState().isInQuickMode()) {
        if (ListController* list = m_list.controller())
            list->selectNextItem();
    } else {
        m_actions.hideSideWindow(true);
    }
}

void SideWindowQuickMode::handleFlagsChange(Qt::KeyboardModifiers modifiers)
{
    if (m_list.place() != ClipListState::Place::side || !m_list.sideWindowState().isInQuickMode() ||
        !m_sideWindowShown || !m_sideWindowShown())
        return;
    const Preference settings = m_list.settings();
    if (!settings.quickMode())
        return;
    const std::optional<QKeyCombination> combination = toggleShortcut();
    if (!combination)
        return;
    const Qt::KeyboardModifiers held = combination->keyboardModifiers();
    // Every modifier of the shortcut must stay down: with Ctrl+Alt+V, releasing Alt alone leaves
    // Ctrl, which differs from Ctrl+Alt and ends the mode.
    if ((modifiers & held) != held) {
        // Cleared before the action, so a modifier change that arrives while it runs stops at the
        // first check.
        m_list.sideWindowState().setInQuickMode(false);
        m_actions.performCopyPasteAction(settings.quickModeTo());
        m_actions.hideSideWindow(true);
        return;
    }
    // Shift added to a Ctrl shortcut walks back.
    if (held.testFlag(Qt::ControlModifier) && modifiers.testFlag(Qt::ControlModifier) &&
        modifiers.testFlag(Qt::ShiftModifier)) {
        if (ListController* list = m_list.controller())
            list->selectPreviousItem();
    }
}

} // namespace Clipnest
