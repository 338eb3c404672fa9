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

ShortcutHandlers::ShortcutHandlers(Platform::GlobalShortcutService& shortcuts,
                                   Platform::NotificationCenter& notifications, Store& settings, Actions actions,
                                   Toolcrate::Throttler::Now now, QObject* parent)
    : QObject(parent), m_shortcuts(shortcuts), m_notifications(notifications), m_settings(settings),
      m_actions(std::move(actions)), m_positionThrottler(positionTimeFrame, DispatchQueue::main(), std::move(now))
{}

ShortcutHandlers::~ShortcutHandlers() = default;

void ShortcutHandlers::registerShortcuts()
{
    namespace Names = GlobalShortcuts;
    QPointer<ShortcutHandlers> guard(this);
    // The service keeps its handlers for good; these do nothing once this object is gone, and an action
    // the program does not have (yet) is skipped.
    const auto atOnce = [guard](std::function<void()> Actions::*action) {
        return [guard, action] {
            if (guard && guard->m_actions.*action)
                (guard->m_actions.*action)();
        };
    };
    const auto onMainQueue = [guard, atOnce](std::function<void()> Actions::*action) {
        return [run = atOnce(action)] { DispatchQueue::main().async(run); };
    };

    m_shortcuts.onKeyDown(Names::toggleSideWindow(), [guard] {
        if (guard)
            guard->m_notifications.post(u"didPressToggleSideWindow"_s);
    });
    m_shortcuts.onKeyDown(Names::showMainWindow(), onMainQueue(&Actions::showMainWindow));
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
    DispatchQueue::main().async([guard] {
        if (!guard)
            return;
        guard->m_positionThrottler.run([guard] {
            if (!guard)
                return;
            guard->setShowsSideWindow(false);
            DispatchQueue::main().asyncAfter(positionChangePause, [guard] {
                if (!guard)
                    return;
                guard->m_settings.update(
                    [](Preference& preference) { preference.position = nextPosition(preference.position); });
                guard->setShowsSideWindow(true);
            });
        });
    });
}

void ShortcutHandlers::setShowsSideWindow(bool shows)
{
    if (m_actions.setShowsSideWindow)
        m_actions.setShowsSideWindow(shows);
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
    return position;
}

} // namespace Clipnest
