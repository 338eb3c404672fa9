// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMenu>

#include <functional>

namespace Clipnest
{

class Store;

/// The side window's gear menu: the status menu's commands plus clearing the history after a confirmation.
/// An entry whose signal nothing is connected to belongs to a window the program does not have yet and is
/// shown disabled. The entries are made anew each time the menu opens, so the pause entry shows the capture
/// switch as it is and the connections made since count. Main thread only.
class GearMenu : public QMenu
{
    Q_OBJECT

public:
    struct Actions
    {
        /// Removes every clip that is not locked, named or in a collection; runs `done` on the main queue.
        std::function<void(std::function<void()> done)> clearHistory = {};
        /// Asks the user before clearing; true for "clear". A message box when not given.
        std::function<bool(QWidget* parent)> confirmClear = {};
    };

    GearMenu(Store& settings, Actions actions, QWidget* parent = nullptr);

    /// Fills the entries for the current settings; the menu does it when it opens.
    void refresh();
    bool isClearing() const { return m_isClearing; }

signals:
    void peerShareRequested();
    void pasteStackToggleRequested();
    void captureTextRequested();
    void writeReviewRequested();
    void aboutRequested();
    void settingsRequested();
    void mainWindowRequested();
    void quitRequested();

private:
    void clearAll();

    Store& m_settings;
    Actions m_actions;
    bool m_isClearing = false;
};

} // namespace Clipnest
