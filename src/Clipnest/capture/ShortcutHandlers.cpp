// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShortcutHandlers.h"

#include "Clipnest/capture/GlobalShortcuts.h"
#include "Platform/base/DispatchQueue.h"
#include "Platform/base/NotificationCenter.h"
#include "Platform/events/GlobalShortcutService.h"

#include <QPointer>

using namespace Qt::Literals::StringLiterals;
using Platform::DispatchQueue;

namespace Clipnest
{

// Connects each shortcut name to an entry of `Actions`, or for the side window toggle to a posted
// notification. `registerShortcuts` wraps the entries in two ways, run directly in the key handler
// or queued on the main queue, and the position shortcut goes through `changePosition`. There a
// throttler limits how often the side window is hidden, moved and shown again. Callbacks hold a
// QPointer and check it before touching the object.
ShortcutHandlers::ShortcutHandlers(Platform::GlobalShortcutService& shortcuts,
                                   Platform::NotificationCenter& notifications, Actions actions,
                                   Toolcrate::Throttler::Now now, QObject* parent)
    : QObject(parent), m_shortcuts(shortcuts), m_notifications(notifications), m_actions(std::move(actions)),
      m_positionThrottler(positionTimeFrame, DispatchQueue::main(), std::move(now))
{}

ShortcutHandlers::~ShortcutHandlers() = default;

void ShortcutHandlers::registerShortcuts()
{
    namespace Names = GlobalShortcuts;
    QPointer<ShortcutHandlers> guard(this);
    // The service keeps its handlers for good; these do nothing once this object is gone.
    const auto atOnce = [guard](std::function<void()> Actions::*action) {
        // The member pointer is looked up when the key fires, so the handler holds no copy of the
        // action itself.
        return [guard, action] {
            if (guard)
                (guard->m_actions.*action)();
        };
    };
    const auto onMainQueue = [guard](std::function<void()> Actions::*action) {
        return [guard, action] {
            // The guard is tested inside the queued block, not before queuing, because the object
            // may go away between the key press and the block's turn.
            DispatchQueue::main().async([guard, action] {
                if (guard)
                    (guard->m_actions.*action)();
            });
        };
    };

    m_shortcuts.onKeyDown(Names::toggleSideWindow(), [guard] {
        if (guard)
            guard->m_notifications.post(u"didPressToggleSideWindow"_s);
    });
    m_shortcuts.onKeyDown(Names::showMainWindow(), onMainQueue(&Actions::showMainWindow));
    m_shortcuts.onKeyDown(Names::togglePasteboardObservation(), onMainQueue(&Actions::togglePasteboardObservation));
    m_shortcuts.onKeyDown(Names::pinSideWindow(), onMainQueue(&Actions::togglePinSideWindow));
    m_shortcuts.onKeyDown(Names::plainText(), onMainQueue(&Actions::togglePlainText));
    m_shortcuts.onKeyDown(Names::pasteStack(), onMainQueue(&Actions::togglePasteStack));
    // Released, not pressed: the action may paste, and the keys of the combination must be up by then.
    m_shortcuts.onKeyUp(Names::globalAction(), onMainQueue(&Actions::runGlobalAction));
    m_shortcuts.onKeyDown(Names::readClipboard(), atOnce(&Actions::readClipboard));
    m_shortcuts.onKeyDown(Names::toggleSideWindowPosition(), [guard] {
        if (guard)
            guard->changePosition();
    });
    m_shortcuts.onKeyDown(Names::captureText(), atOnce(&Actions::captureText));
}

void ShortcutHandlers::changePosition()
{
    QPointer<ShortcutHandlers> guard(this);
    // The throttler is entered from the main queue, the same queue it was built with.
    DispatchQueue::main().async([guard] {
        if (!guard)
            return;
        guard->m_positionThrottler.run([guard] {
            if (!guard)
                return;
            guard->m_actions.setShowsSideWindow(false);
            // The move waits until the window has been hidden for the pause: hidden at 0 ms, moved
            // and shown at about 200 ms. The pause is well below the one-second time frame, so one
            // change normally finishes before the next may begin.
            DispatchQueue::main().asyncAfter(positionChangePause, [guard] {
                if (!guard)
                    return;
                // Moving comes before showing, so the window reappears at the new edge rather than
                // the old one.
                guard->m_actions.moveToNextPosition();
                guard->m_actions.setShowsSideWindow(true);
            });
        });
    });
}

} // namespace Clipnest
