// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShortcutHandlers.h"

#include "Clipnest/actions/GlobalShortcuts.h"
#include "Clipnest/model/Store.h"
#include "Platform/base/DispatchQueue.h"
#include "Platform/base/NotificationCenter.h"
#include "Platform/events/GlobalShortcutService.h"

#include <QPointer>

using namespace Qt::Literals::StringLiterals;
using Platform::DispatchQueue;

namespace Clipnest
{

// Binds the ten shortcut names to lambdas on the shortcut service and carries a press to its
// effect. Some handlers post a notification or emit a signal directly, others emit theirs from a
// block on the main queue, and the switches queue a change to the settings store. Moving the side
// window combines signals and a settings change behind a throttler, with a pause between its two
// halves. The lambdas that reach this object hold a QPointer and test it when they run, because
// queued work can outlive the object.
ShortcutHandlers::ShortcutHandlers(Platform::GlobalShortcutService& shortcuts,
                                   Platform::NotificationCenter& notifications, Store& settings,
                                   Toolcrate::Throttler::Now now, QObject* parent)
    : QObject(parent), m_shortcuts(shortcuts), m_notifications(notifications), m_settings(settings),
      m_positionThrottler(positionTimeFrame, DispatchQueue::main(), std::move(now))
{}

ShortcutHandlers::~ShortcutHandlers() = default;

void ShortcutHandlers::registerShortcuts()
{
    namespace Names = GlobalShortcuts;
    QPointer<ShortcutHandlers> guard(this);
    // The service keeps its handlers for good; these do nothing once this object is gone.
    const auto atOnce = [guard](void (ShortcutHandlers::*signal)()) {
        return [guard, signal] {
            if (guard)
                emit(guard->*signal)();
        };
    };
    // Wraps the atOnce closure, so the guard is tested when the queued block runs and not at the
    // key press; an object destroyed in between emits nothing.
    const auto onMainQueue = [atOnce](void (ShortcutHandlers::*signal)()) {
        return [run = atOnce(signal)] { DispatchQueue::main().async(run); };
    };

    m_shortcuts.onKeyDown(Names::toggleSideWindow(), [guard] {
        if (guard)
            guard->m_notifications.post(u"didPressToggleSideWindow"_s);
    });
    m_shortcuts.onKeyDown(Names::showMainWindow(), onMainQueue(&ShortcutHandlers::mainWindowRequested));
    // The change is a plain function pointer, so the lambdas passed to flip can capture nothing.
    // They negate the value they are handed when they run, so two presses, say from on to off to
    // on, end where they began.
    const auto flip = [guard](void (*change)(Preference&)) {
        return [guard, change] {
            if (guard)
                guard->changeSettings(change);
        };
    };
    m_shortcuts.onKeyDown(Names::togglePasteboardObservation(), flip([](Preference& preference) {
                              preference.enablesTracking = !preference.enablesTracking;
                          }));
    m_shortcuts.onKeyDown(Names::pinSideWindow(),
                          flip([](Preference& preference) { preference.pinSideWindow = !preference.pinSideWindow; }));
    m_shortcuts.onKeyDown(Names::plainText(),
                          flip([](Preference& preference) { preference.setPlainText(!preference.plainText()); }));
    m_shortcuts.onKeyDown(Names::pasteStack(), onMainQueue(&ShortcutHandlers::pasteStackToggleRequested));
    // Released, not pressed: the action may paste, and the keys of the combination must be up by then.
    m_shortcuts.onKeyUp(Names::globalAction(), onMainQueue(&ShortcutHandlers::globalActionRequested));
    m_shortcuts.onKeyDown(Names::readClipboard(), atOnce(&ShortcutHandlers::clipboardReadRequested));
    m_shortcuts.onKeyDown(Names::toggleSideWindowPosition(), [guard] {
        if (guard)
            guard->changePosition();
    });
    m_shortcuts.onKeyDown(Names::captureText(), atOnce(&ShortcutHandlers::captureTextRequested));
}

void ShortcutHandlers::changePosition()
{
    QPointer<ShortcutHandlers> guard(this);
    DispatchQueue::main().async([guard] {
        if (!guard)
            return;
        // One throttled run covers the hide, the pause and the show. From the left edge, the
        // window is asked to hide, 200 ms later the stored position becomes right, and then the
        // show is requested. The position must be written before that request, or the window would
        // be asked back while the old edge is still stored.
        guard->m_positionThrottler.run([guard] {
            if (!guard)
                return;
            emit guard->sideWindowShowRequested(false);
            DispatchQueue::main().asyncAfter(positionChangePause, [guard] {
                if (!guard)
                    return;
                guard->m_settings.update(
                    [](Preference& preference) { preference.position = nextPosition(preference.position); });
                emit guard->sideWindowShowRequested(true);
            });
        });
    });
}

void ShortcutHandlers::changeSettings(void (*change)(Preference&))
{
    QPointer<ShortcutHandlers> guard(this);
    DispatchQueue::main().async([guard, change] {
        if (guard)
            guard->m_settings.update(change);
    });
}

Preference::Position nextPosition(Preference::Position position)
{
    using Position = Preference::Position;
    switch (position) {
    case Position::left:
        return Position::right;
    case Position::right:
        return Position::top;
    case Position::top:
        return Position::bottom;
    case Position::bottom:
        return Position::left;
    }
    // Reached by a value outside the four edges, which comes back unchanged. With no default case,
    // a compiler can warn when an edge is added to the enum but not here.
    return position;
}

} // namespace Clipnest
