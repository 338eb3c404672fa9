// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QUrl>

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
/// icon keeps the first entry in line with the capture switch. What the entries ask of the program goes out as
/// signals; an entry whose request nobody has connected when the menu is filled is shown disabled, as is one
/// whose feature the program was built without. Lives on the main thread; borrows the handler and the
/// settings store.
class StatusMenu : public QObject
{
    Q_OBJECT

public:
    /// The maker's product page, opened by "about".
    static QUrl productPage();
    /// Opens the paste-stack window and starts collecting copies, or closes it when it is open; the entry and
    /// the paste-stack shortcut both run it. Opened from a menu the window takes the keyboard, since the user
    /// has turned to it; from the shortcut it leaves the keyboard where the user is typing.
    static void togglePasteStack(PasteStackManager& stacks, bool takesKeyboard = false);

    StatusMenu(Toolcrate::MenuHandler& handler, Store& store, QObject* parent = nullptr);
    ~StatusMenu() override;

    /// Adds the entries unless the handler's menu already holds them; connect the signals first.
    void fill();

    /// Flips capturing in the settings, then updates the first entry.
    void togglePause();
    void openAbout();

signals:
    void pasteStackToggleRequested();
    void captureTextRequested();
    void settingsRequested();
    void mainWindowRequested();
    void quitRequested();
    /// An address for the default browser.
    void openUrlRequested(const QUrl& url);
    /// The first entry's title and icon are to follow the capture switch again; the tray icon draws them.
    void pauseItemChanged();

private:
    /// Whether someone takes up `signal`, so the entry that emits it does something.
    bool isConnected(void (StatusMenu::*signal)()) const;

    Toolcrate::MenuHandler& m_handler;
    Store& m_store;
};

} // namespace Clipnest
