// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/list/KeyEvent.h"

#include <QObject>
#include <QPointer>

namespace Clipnest
{

class ClipListState;

/// Turns the key presses a clip list's view receives into the list's commands and hands them to its list
/// state; a key the list does not know goes on to the view as usual. The arrows reach the view too, after the
/// state made sure something is selected. Modifier presses and releases become modifier changes. Install it
/// on the list's view; it refers to the holder weakly. Main thread.
class ListKeyFilter : public QObject
{
    Q_OBJECT

public:
    explicit ListKeyFilter(ClipListState* holder, QObject* parent = nullptr);

    /// Whether `key` is one of the modifier keys, whose presses and releases are modifier changes.
    static bool isModifierKey(int key);
    /// The modifiers held once the key event `event` has happened.
    static Qt::KeyboardModifiers modifiersAfter(const QKeyEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<ClipListState> m_holder;
};

} // namespace Clipnest
