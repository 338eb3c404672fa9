// SPDX-License-Identifier: GPL-3.0-or-later
#include "ListKeyFilter.h"

#include "Clipnest/list/ClipKeyMap.h"
#include "Clipnest/list/ClipListState.h"

#include <QGuiApplication>
#include <QKeyEvent>

namespace Clipnest
{

ListKeyFilter::ListKeyFilter(ClipListState* holder, QObject* parent) : QObject(parent), m_holder(holder) {}

bool ListKeyFilter::isModifierKey(int key)
{
    return key == Qt::Key_Control || key == Qt::Key_Shift || key == Qt::Key_Alt || key == Qt::Key_Meta ||
           key == Qt::Key_Super_L || key == Qt::Key_Super_R;
}

Qt::KeyboardModifiers ListKeyFilter::modifiersAfter(const QKeyEvent& event)
{
    // The event carries the modifiers from before a modifier key itself went down or up.
    Qt::KeyboardModifier changed = Qt::NoModifier;
    switch (event.key()) {
    case Qt::Key_Control:
        changed = Qt::ControlModifier;
        break;
    case Qt::Key_Shift:
        changed = Qt::ShiftModifier;
        break;
    case Qt::Key_Alt:
        changed = Qt::AltModifier;
        break;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        changed = Qt::MetaModifier;
        break;
    default:
        return event.modifiers();
    }
    Qt::KeyboardModifiers after = event.modifiers();
    after.setFlag(changed, event.type() == QEvent::KeyPress);
    return after;
}

bool ListKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (m_holder && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // A Ctrl let go while another window or field had the keys never reached the list: the number badges
        // follow the modifier's real state whenever the keys come and go. Only the badges: quick mode's release
        // is a key of its own.
        const bool holdsCtrl =
            event->type() == QEvent::FocusIn && QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
        m_holder->keyMap().handleKeyEvent(
            KeyEvent::of(holdsCtrl ? KeyEvent::Kind::holdCmd : KeyEvent::Kind::notHoldCmd));
        return false;
    }
    if (!m_holder || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
        return QObject::eventFilter(watched, event);
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (isModifierKey(key.key())) {
        if (!key.isAutoRepeat()) {
            KeyHandler handler;
            handler.onEvent = [holder = m_holder](const KeyEvent& change) { holder->keyMap().handleKeyEvent(change); };
            handler.sendFlagsChange(modifiersAfter(key));
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const std::optional<KeyEvent> mapped = KeyEvent::fromKeyDown(key);
    if (!mapped)
        return false;
    m_holder->keyMap().handleKeyEvent(*mapped);
    switch (mapped->kind) {
    case KeyEvent::Kind::tab:
        // In the main window Tab leaves the grid for the next control, the footer's search field; the side
        // window keeps it (it sends the keys to its search field, if any).
        return m_holder->place() != ClipListState::Place::main;
    case KeyEvent::Kind::upArrow:
    case KeyEvent::Kind::downArrow:
    case KeyEvent::Kind::leftArrow:
    case KeyEvent::Kind::rightArrow:
        return false;
    default:
        return true;
    }
}

} // namespace Clipnest
