// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/base/ServiceSlot.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace Platform
{
class SyntheticKeyboard;
}

namespace Clipnest
{

/// The application the user worked in before turning to the program, as last recorded: its window to give the
/// focus back to, its process and its bundle identifier.
struct PreviousApplication
{
    quint32 window = 0;
    qint64 processIdentifier = 0;
    QString bundleIdentifier;
};

/// Pastes whatever the pasteboard holds into the previous application with a synthetic Ctrl+V. It writes
/// nothing itself: callers write the pasteboard first. Without the right to send keys it asks for the how-to
/// window instead. The keystroke goes out only while the previous application's window is the active one, so
/// a focus that moved elsewhere in the meantime never receives it, nor does another window of the same program
/// when the user's window has gone. Main thread; holds no state between calls.
class PasteService : public QObject, public Platform::ServiceSlot<PasteService>
{
    Q_OBJECT

public:
    /// How long the previous application has to come to the front before the keystroke.
    static constexpr std::chrono::milliseconds settlePause{100};
    /// How long after the pause the keystroke still waits for the previous application to be in front.
    static constexpr std::chrono::milliseconds activationLimit{2000};
    static constexpr std::chrono::milliseconds activationCheckInterval{20};

    using PreviousApplicationReader = std::function<std::optional<PreviousApplication>()>;

    /// `keyboard` must outlive the service; `requestAccessibility` opens the how-to window.
    PasteService(Platform::SyntheticKeyboard& keyboard, PreviousApplicationReader previousApplication,
                 std::function<void()> requestAccessibility, QObject* parent = nullptr);

    /// Pastes into the previous window; `done` (and `finished`) learn whether the keystroke went out.
    void paste(std::function<void(bool sent)> done = {});
    /// Brings the previous window to the front again without a keystroke, as a paste does first.
    void giveFocusBack();

signals:
    /// One paste has ended: whether the keystroke went out.
    void finished(bool sent);

private:
    void activatePreviousApp(const PreviousApplication& previous, std::function<void()> then);
    void awaitActivation(const PreviousApplication& previous, QDeadlineTimer deadline, std::function<void()> then);
    bool isActive(const PreviousApplication& previous) const;

    Platform::SyntheticKeyboard& m_keyboard;
    PreviousApplicationReader m_previousApplication;
    std::function<void()> m_requestAccessibility;
};

} // namespace Clipnest
