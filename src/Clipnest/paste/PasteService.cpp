// SPDX-License-Identifier: GPL-3.0-or-later
#include "PasteService.h"

#include "Platform/base/Log.h"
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
    // The caller only learns that nothing was typed; the log keeps why.
    const auto finish = [this, done = std::move(done)](bool sent, const char* notSentBecause = nullptr) {
        if (notSentBecause)
            qCInfo(Platform::Log::paste) << "Nothing was pasted:" << notSentBecause;
        if (done)
            done(sent);
        emit finished(sent);
    };
    if (!m_keyboard.isTrusted()) {
        if (m_requestAccessibility)
            m_requestAccessibility();
        finish(false, "typing into other windows is not allowed");
        return;
    }
    const std::optional<PreviousApplication> previous = m_previousApplication ? m_previousApplication() : std::nullopt;
    if (!previous) {
        finish(false, "no window to paste into is known");
        return;
    }
    activatePreviousApp(*previous, [this, previous = *previous, finish] {
        // The user may have moved on during the pause, or the window is gone; then nothing is typed anywhere.
        if (!isActive(previous)) {
            finish(false, "the window to paste into did not take the focus");
            return;
        }
        const bool sent = m_keyboard.sendPaste();
        finish(sent, sent ? nullptr : "the paste keys could not be sent");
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
