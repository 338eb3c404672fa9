// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QUrl>

#include <functional>

namespace Toolcrate
{
class MenuHandler;
}

namespace Clipnest
{

class PasteStackManager;
class Store;

/// The menu of the tray icon: pause or resume capturing, the paste-stack window, screen text capture, the
/// product page, settings, the main window and quit. It fills the tray icon's menu handler once; the tray
/// icon keeps the first entry in line with the capture switch. An entry whose feature the program was built
/// without is shown disabled. Lives on the main thread; borrows the handler and the settings store.
class StatusMenu : public QObject
{
    Q_OBJECT

public:
    /// The operations the entries run; an empty one leaves its entry disabled. Main thread.
    struct Actions
    {
        std::function<void()> togglePasteStack = {};
        std::function<void()> captureText = {};
        std::function<void()> openSettings = {};
        std::function<void()> showMainWindow = {};
        std::function<void()> quit = {};
        /// Opens an address in the default browser.
        std::function<void(const QUrl&)> openUrl = {};
        /// The tray icon's refresh of the first entry from the capture switch.
        std::function<void()> updatePauseItem = {};
    };

    /// The maker's product page, opened by "about".
    static QUrl productPage();
    /// Opens the paste-stack window and starts collecting copies, or closes it when it is open; the entry and
    /// the paste-stack shortcut both run it. Opened from a menu the window takes the keyboard, since the user
    /// has turned to it; from the shortcut it leaves the keyboard where the user is typing.
    static void togglePasteStack(PasteStackManager& stacks, bool takesKeyboard = false);

    StatusMenu(Toolcrate::MenuHandler& handler, Store& store, Actions actions, QObject* parent = nullptr);
    ~StatusMenu() override;

    /// Adds the entries unless the handler's menu already holds them.
    void fill();

    /// Flips capturing in the settings, then updates the first entry.
    void togglePause();
    void openAbout();

private:
    Toolcrate::MenuHandler& m_handler;
    Store& m_store;
    Actions m_actions;
};

} // namespace Clipnest
