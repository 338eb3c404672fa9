// SPDX-License-Identifier: GPL-3.0-or-later
#include "PasteService.h"

#include "Platform/events/SyntheticKeyboard.h"

#include <QTimer>

namespace Clipnest
{

PasteService::PasteService(Platform::SyntheticKeyboard& keyboard, PreviousApplicationReader previousApplication,
                           std::function<void()> requestAccessibility, QObject* parent)
    : QObject(parent), m_keyboard(keyboard), m_previousApplication(std::move(previousApplication)),
      m_requestAccessibility(std::move(requestAccessibility))
{}

void PasteService::paste(std::function<void(bool sent)> done)
{
    const auto finish = [this, done = std::move(done)](bool sent) {
        if (done)
            done(sent);
        emit finished(sent);
    };
    if (!m_keyboard.isTrusted()) {
        if (m_requestAccessibility)
            m_requestAccessibility();
        finish(false);
        return;
    }
    const std::optional<PreviousApplication> previous = m_previousApplication ? m_previousApplication() : std::nullopt;
    if (!previous) {
        finish(false);
        return;
    }
    activatePreviousApp(*previous, [this, previous = *previous, finish] {
        // The user may have moved on during the pause, or the window is gone; then nothing is typed anywhere.
        if (!isActive(previous)) {
            finish(false);
            return;
        }
        finish(m_keyboard.sendPaste());
    });
}

void PasteService::giveFocusBack()
{
    const std::optional<PreviousApplication> previous = m_previousApplication ? m_previousApplication() : std::nullopt;
    if (previous && previous->window != 0 && !isActive(*previous))
        m_keyboard.activate(previous->window);
}

void PasteService::activatePreviousApp(const PreviousApplication& previous, std::function<void()> then)
{
    // X11 has no panel that leaves the focus where it was: whenever a window of ours (or any other) is in
    // front, the previous application gets the focus back and a moment to take it.
    if (isActive(previous)) {
        then();
        return;
    }
    m_keyboard.activate(previous.window);
    // A busy window manager may need longer than the pause; the keystroke waits for it up to a limit.
    QTimer::singleShot(settlePause, this, [this, previous, then = std::move(then)] {
        awaitActivation(previous, QDeadlineTimer(activationLimit), then);
    });
}

void PasteService::awaitActivation(const PreviousApplication& previous, QDeadlineTimer deadline,
                                   std::function<void()> then)
{
    if (isActive(previous) || deadline.hasExpired()) {
        then();
        return;
    }
    QTimer::singleShot(activationCheckInterval, this, [this, previous, deadline, then = std::move(then)] {
        awaitActivation(previous, deadline, then);
    });
}

bool PasteService::isActive(const PreviousApplication& previous) const
{
    const std::optional<Platform::DisplayWindow> active = m_keyboard.activeWindow();
    if (!active)
        return false;
    // The very window: another one of the same program may hold a different document, or be a dialog.
    if (previous.window != 0)
        return active->id == previous.window;
    return previous.processIdentifier != 0 && active->processIdentifier == previous.processIdentifier;
}

} // namespace Clipnest
