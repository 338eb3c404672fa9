// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMenu>

#include <functional>

namespace Clipnest
{

class Store;

/// The side window's gear menu: the status menu's commands plus clearing the history after a confirmation;
/// the entry stays disabled from the request until its owner reports the clips gone.
/// An entry whose signal nothing is connected to belongs to a window the program does not have yet and is
/// shown disabled. The entries are made anew each time the menu opens, so the pause entry shows the capture
/// switch as it is and the connections made since count. Main thread only.
class GearMenu : public QMenu
{
    Q_OBJECT

public:
    /// Asks the user before clearing; true for "clear".
    using ConfirmClear = std::function<bool(QWidget* parent)>;

    /// `confirmClear` is a message box when not given.
    explicit GearMenu(Store& settings, ConfirmClear confirmClear = {}, QWidget* parent = nullptr);

    /// Fills the entries for the current settings; the menu does it when it opens.
    void refresh();
    bool isClearing() const { return m_isClearing; }
    /// The clearing asked for by `clearHistoryRequested` is over: the entry can be used again.
    void finishClearing();

signals:
    void peerShareRequested();
    void pasteStackToggleRequested();
    void captureTextRequested();
    void writeReviewRequested();
    void aboutRequested();
    void settingsRequested();
    void mainWindowRequested();
    void quitRequested();
    /// Confirmed by the user: every clip that is not locked, named or in a collection is to be removed.
    void clearHistoryRequested();

private:
    void clearAll();

    Store& m_settings;
    ConfirmClear m_confirmClear;
    bool m_isClearing = false;
};

} // namespace Clipnest
