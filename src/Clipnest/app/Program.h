// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/capture/ClipboardManager.h"
#include "Clipnest/list/ClipListServices.h"
#include "Clipnest/model/Database.h"
#include "Platform/base/NotificationCenter.h"

#include <QSettings>

#include <memory>

namespace Platform
{
class GlobalShortcutService;
class ScreenCaptureService;
class SignalWatcher;
class SyntheticKeyboard;
class Workspace;
} // namespace Platform

namespace Toolcrate
{
class MenuHandler;
}

namespace Clipnest
{

class AppDelegate;
class AppLoader;
class CaptureTextManager;
class ClipJobs;
class ClipPasting;
struct ClipPictures;
class SideWindowController;
class CopyService;
class ExchangeAssembler;
class FixMouseService;
class FixQuitService;
class FolderLoader;
class FrontmostService;
class GlobalActionService;
class HotEdgeService;
class ClipListState;
struct ClipPictures;
class KeepHistoryService;
class MainWindowController;
class TrayIcon;
class PasteService;
class PasteStackManager;
class PeerShareManager;
class PeerShareWindow;
class PreferenceManager;
class SessionMonitor;
class LoginItem;
class SettingsManager;
class ShortcutHandlers;
class SingleInstance;
class StatusMenu;
class Store;
class TransformManager;
class TransformService;
class WindowPresenter;

/// The composition root's objects. Each module's assembler fills its part, in the order `main()` calls them;
/// members are declared in that order, so they go in reverse. Services that work queued on other threads may
/// reach are not kept here: they are installed for good and live until the process ends.
struct Program
{
    Program();
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // What the clip lists act through; each module's assembler fills in its own services, and it outlives the
    // lists.
    ClipListServices listServices;
    // Platform
    std::unique_ptr<Platform::NotificationCenter> workspaceNotifications;
    std::unique_ptr<Platform::Workspace> workspace;
    std::unique_ptr<Platform::SyntheticKeyboard> keyboard;
    std::unique_ptr<Platform::GlobalShortcutService> shortcuts;
    std::unique_ptr<Platform::ScreenCaptureService> screenCapture;
    // model
    std::unique_ptr<Store> store;
    std::unique_ptr<TransformService> transformService;
    std::unique_ptr<TransformManager> transforms;
    std::unique_ptr<PreferenceManager> preferences;
    std::unique_ptr<QSettings> standardDefaults;
    std::unique_ptr<AppLoader> appLoader;
    std::unique_ptr<FolderLoader> folderLoader;
    std::unique_ptr<KeepHistoryService> keepHistory;
    // settings and windows
    std::unique_ptr<WindowPresenter> presenter;
    std::unique_ptr<SettingsManager> settings;
    std::unique_ptr<LoginItem> loginItem;
    std::unique_ptr<SideWindowController> sideWindowController;
    std::unique_ptr<MainWindowController> mainWindow;
    std::unique_ptr<PeerShareManager> peerShare;
    std::unique_ptr<PeerShareWindow> peerShareWindow;
    std::unique_ptr<HotEdgeService> hotEdge;
    std::unique_ptr<FixMouseService> fixMouse;
    // list
    std::unique_ptr<ClipListState> sideList;
    // paste
    std::unique_ptr<CopyService> copyService;
    std::unique_ptr<PasteService> pasteService;
    std::unique_ptr<ClipPasting> stackPasting;
    std::unique_ptr<ClipJobs> clipJobs;
    std::unique_ptr<PasteStackManager> pasteStacks;
    // capture
    std::unique_ptr<FrontmostService> frontmost;
    std::unique_ptr<ClipboardManager> clipboard;
    // actions
    std::unique_ptr<CaptureTextManager> captureText;
    std::unique_ptr<GlobalActionService> globalAction;
    std::unique_ptr<ShortcutHandlers> shortcutHandlers;
    // tray
    std::unique_ptr<TrayIcon> trayIcon;
    Platform::NotificationCenter::Observation storeErrors;
    Platform::NotificationCenter::Observation waitingClips;
    std::unique_ptr<Toolcrate::MenuHandler> statusMenuHandler;
    std::unique_ptr<StatusMenu> statusMenu;
    // app
    std::unique_ptr<FixQuitService> fixQuit;
    std::unique_ptr<SessionMonitor> session;
    std::unique_ptr<AppDelegate> delegate;
    std::unique_ptr<Platform::SignalWatcher> signalWatcher;
    // exchange
    std::unique_ptr<ExchangeAssembler> exchange;
};

/// The process's default notification centre, unless one is installed already.
void installDefaultNotificationCenter();
// One assembler per module; `main()` calls them in this order.
void assemblePlatform(Program& program);
void assembleToolcrate(Program& program);
void assembleModel(Program& program, Database::Options databaseOptions = {});
void assembleEnrichment(Program& program);
void assembleSettings(Program& program);
void assembleWindows(Program& program);
void assembleList(Program& program);
void assemblePaste(Program& program);
void assembleCapture(Program& program);
void assembleActions(Program& program);
/// The tray icon made and shown as the stored preference says, ahead of the other assemblers (with the default
/// notification centre the stored files need); assembleTray() makes the icon where this was not called.
void showTrayIconEarly(Program& program);
void assembleTray(Program& program);
void assembleApp(Program& program, SingleInstance& single);
void assembleExchange(Program& program);

/// The installed instance of the process-wide service `T`, or none when its set-up failed; the views it is
/// handed to then show what they can without it.
template <typename T> T* installed()
{
    return T::isInstalled() ? &T::shared() : nullptr;
}

/// Opens the clip editor for `item` through the presenter, over the program's transforms and store. The clip
/// lists' edit action.
void presentEditor(const ClipboardItem& item);
/// A clip list's cell pictures and previews over the installed services.
ClipPictures installedClipPictures();

/// The capture path's collaborators over the installed services: the pasteboard, detection, the store, the capture
/// rules, the copy sound and enrichment. The paste stacks, the source-application list, the tray icon and the
/// side window's collection are the caller's.
ClipboardManager::Collaborators capturedCollaborators();
/// The most bytes one type of a clip may hold, whether copied or handed in: the user's hidden setting, or the
/// pasteboard's default.
qint64 clipSizeLimit();

} // namespace Clipnest
