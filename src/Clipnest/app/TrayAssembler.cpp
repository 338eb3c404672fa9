// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/actions/CaptureTextManager.h"
#include "Clipnest/app/AppDelegate.h"
#include "Clipnest/app/Program.h"
#include "Clipnest/exchange/share/PeerShareManager.h"
#include "Clipnest/model/PreferenceManager.h"
#include "Clipnest/model/Store.h"
#include "Clipnest/paste/PasteStackManager.h"
#include "Clipnest/settings/SettingsManager.h"
#include "Clipnest/tray/StatusMenu.h"
#include "Clipnest/tray/TrayIcon.h"
#include "Clipnest/windows/GearMenu.h"
#include "Clipnest/windows/MainWindowController.h"
#include "Clipnest/windows/SideWindow.h"
#include "Clipnest/windows/SideWindowController.h"
#include "Clipnest/windows/SideWindowView.h"
#include "Platform/base/DispatchQueue.h"
#include "Platform/events/X11WindowHints.h"
#include "Snugstore/Storage.h"
#include "Toolcrate/interface/Config.h"
#include "Toolcrate/interface/MenuHandler.h"

#include <QDesktopServices>
#include <QPointer>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

namespace
{

void makeTrayIcon(Program& program)
{
    if (program.trayIcon)
        return;
    // Made before the store and the side window; it reaches them once they are there.
    program.trayIcon = std::make_unique<TrayIcon>(
        [&program] { return program.store ? program.store->preference() : Preference::defaults(); });
    QObject::connect(program.trayIcon.get(), &TrayIcon::toggleSideWindowRequested, program.trayIcon.get(), [&program] {
        if (SideWindowController* sideWindowController = program.sideWindowController.get())
            sideWindowController->setShowsSideWindow(!sideWindowController->showsSideWindow());
    });
    TrayIcon::install(program.trayIcon.get());
}

} // namespace

void showTrayIconEarly(Program& program)
{
    makeTrayIcon(program);
    installDefaultNotificationCenter();
    // The stored choice, read ahead of the store: an icon the user turned off must not show for a moment. The
    // menu fills in once the rest is assembled, a few milliseconds later.
    const std::unique_ptr<Snugstore::Storage> storage = PreferenceManager::defaultStorage();
    const std::optional<Preference> stored = storage ? PreferenceManager::storedPreference(*storage) : std::nullopt;
    program.trayIcon->update(stored.value_or(Preference::defaults()));
    // The dock request goes out now, so the tray embeds the icon while the rest is assembled.
    Platform::X11WindowHints::sendQueuedRequests();
}

void assembleTray(Program& program)
{
    makeTrayIcon(program);
    // A store that cannot be used reaches the user through the icon (the log has it too).
    program.storeErrors = Platform::NotificationCenter::defaultCenter().addObserver(
        Database::didFailToOpenStore, &Platform::DispatchQueue::main(),
        [&trayIcon = *program.trayIcon](const Platform::Notification& error) {
            trayIcon.showMessage(error.userInfo.value(u"message"_s).toString());
        });
    // So do clips that wait for a store that refuses writes, and their being written.
    program.waitingClips = Platform::NotificationCenter::defaultCenter().addObserver(
        ClipboardManager::didChangeWaitingClips, &Platform::DispatchQueue::main(),
        [&trayIcon = *program.trayIcon](const Platform::Notification& change) {
            trayIcon.showMessage(change.userInfo.value(u"message"_s).toString());
        });
    program.statusMenuHandler = std::make_unique<Toolcrate::MenuHandler>(*program.trayIcon->menu());
    program.statusMenu = std::make_unique<StatusMenu>(*program.statusMenuHandler, *program.store);
    StatusMenu* menu = program.statusMenu.get();
    QObject::connect(menu, &StatusMenu::pasteStackToggleRequested, program.pasteStacks.get(),
                     [&stacks = *program.pasteStacks] { StatusMenu::togglePasteStack(stacks, true); });
    QObject::connect(menu, &StatusMenu::captureTextRequested, program.captureText.get(),
                     [&captureText = *program.captureText] { captureText.captureText(); });
    QObject::connect(menu, &StatusMenu::settingsRequested, program.settings.get(),
                     [&settings = *program.settings] { settings.open(Route::settingsGeneral); });
    QObject::connect(menu, &StatusMenu::mainWindowRequested, program.mainWindow.get(),
                     [&main = *program.mainWindow] { main.show(Category::all()); });
    // The delegate is assembled after the menu; quitting reaches it through the program.
    QObject::connect(menu, &StatusMenu::quitRequested, menu, [&program] { program.delegate->terminate(); });
    QObject::connect(menu, &StatusMenu::openUrlRequested, menu,
                     [](const QUrl& url) { QDesktopServices::openUrl(url); });
    QObject::connect(menu, &StatusMenu::pauseItemChanged, program.trayIcon.get(), &TrayIcon::updatePauseItem);

    // The side window's gear gathers the same commands; the windows it names that do not exist yet stay
    // disabled there too.
    program.sideWindowController->whenViewBuilt([&program](SideWindowView& side) {
        auto* gear = new GearMenu(*program.store, {}, &side);
        QObject::connect(gear, &GearMenu::clearHistoryRequested, gear, [gear] {
            Database::shared().clearHistory([guard = QPointer(gear)] {
                if (guard)
                    guard->finishClearing();
            });
        });
        QObject::connect(gear, &GearMenu::peerShareRequested, gear, [&share = *program.peerShare] { share.show(); });
        QObject::connect(gear, &GearMenu::pasteStackToggleRequested, gear,
                         [&stacks = *program.pasteStacks] { StatusMenu::togglePasteStack(stacks, true); });
        QObject::connect(gear, &GearMenu::captureTextRequested, gear,
                         [&captureText = *program.captureText] { captureText.captureText(); });
        QObject::connect(gear, &GearMenu::writeReviewRequested, gear,
                         [] { QDesktopServices::openUrl(Toolcrate::Config::review().writeReviewURL()); });
        QObject::connect(gear, &GearMenu::aboutRequested, gear,
                         [] { QDesktopServices::openUrl(StatusMenu::productPage()); });
        QObject::connect(gear, &GearMenu::settingsRequested, gear,
                         [&settings = *program.settings] { settings.open(Route::settingsGeneral); });
        QObject::connect(gear, &GearMenu::mainWindowRequested, gear,
                         [&main = *program.mainWindow] { main.show(Category::all()); });
        QObject::connect(gear, &GearMenu::quitRequested, gear, [&program] { program.delegate->terminate(); });
        gear->refresh();
        side.setGearMenu(gear);
    });
}

} // namespace Clipnest
