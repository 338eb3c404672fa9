// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/list/KeyEvent.h"

#include <QObject>
#include <QString>

namespace Clipnest
{

class ClipActions;
class ClipListState;
class SideWindowQuickMode;

/// The key commands of a clip window mapped onto its list's actions and state, and the side window's search
/// field's commands. Main thread; borrows the list state, which owns it, and the state's actions and quick
/// mode.
class ClipKeyMap : public QObject
{
    Q_OBJECT

public:
    ClipKeyMap(ClipListState& list, ClipActions& actions, SideWindowQuickMode& quickMode, QObject* parent = nullptr);
    ~ClipKeyMap() override;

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
    /// The side window cycles all, its collections in order, all again.
    void switchFolder(bool next);

    /// The notification that asks the side window's search field for the focus.
    static inline const QString focusSearch = QStringLiteral("focusSearch");

signals:
    /// Ctrl+, asks for the settings window on its general pane, on the turn after the key.
    void openSettingsRequested();

private:
    ClipListState& m_list;
    ClipActions& m_actions;
    SideWindowQuickMode& m_quickMode;
};

} // namespace Clipnest
