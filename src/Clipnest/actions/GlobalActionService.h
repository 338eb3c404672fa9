// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/Preference.h"
#include "Platform/base/DispatchQueue.h"

#include <QObject>

#include <functional>

namespace Clipnest
{

class Store;

/// The one-key copy or paste: depending on the settings it pastes the next item of the paste stack, or
/// applies the chosen copy or paste action to the clip selected first in the side window (shown or not).
/// Runs on the serial queue "GlobalActionService", one run at a time; the copy or paste itself runs on the
/// main queue, where the request for it is signalled. Keeps no state between runs; borrows the settings from
/// the composition root.
class GlobalActionService : public QObject
{
    Q_OBJECT

public:
    explicit GlobalActionService(Store& settings, QObject* parent = nullptr);
    ~GlobalActionService() override;

    /// Returns at once; `done`, when given, runs on the main queue after the action.
    void run(std::function<void()> done = {});
    void runInSideWindow(std::function<void()> done = {});

signals:
    // Both on the main queue, before `done`.
    /// The next clip of the selected paste stack is to be pasted, where the paste-stack window is open.
    void pasteFromStackRequested();
    /// `action` is to be applied to the clip selected first in the side window's list, where there is one.
    void sideWindowActionRequested(Preference::CopyPasteAction action);

private:
    void onMainQueue(std::function<void()> action, std::function<void()> done);

    Store& m_settings;
    // Last, so that it is joined while everything its tasks use is still alive.
    Platform::DispatchQueue m_queue{QStringLiteral("GlobalActionService")};
};

} // namespace Clipnest
