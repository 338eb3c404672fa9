// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/actions/CaptureTextManager.h"
#include "Clipnest/actions/GlobalActionService.h"
#include "Clipnest/actions/GlobalShortcuts.h"
#include "Clipnest/actions/ShortcutHandlers.h"
#include "Clipnest/app/AppDelegate.h"
#include "Clipnest/app/AskToQuitService.h"
#include "Clipnest/app/ExchangeAssembler.h"
#include "Clipnest/app/FixQuitService.h"
#include "Clipnest/app/SessionMonitor.h"
#include "Clipnest/app/SingleInstance.h"
#include "Clipnest/capture/ClipboardManager.h"
#include "Clipnest/capture/FrontmostService.h"
#include "Clipnest/enrichment/BookmarkService.h"
#include "Clipnest/enrichment/CloudDriveService.h"
#include "Clipnest/enrichment/HostService.h"
#include "Clipnest/enrichment/ImageService.h"
#include "Clipnest/enrichment/ItemMetaService.h"
#include "Clipnest/enrichment/StoredClipSources.h"
#include "Clipnest/enrichment/TextRecognition.h"
#include "Clipnest/list/ItemsHolder.h"
#include "Clipnest/model/AppLoader.h"
#include "Clipnest/model/Database.h"
#include "Clipnest/model/FolderLoader.h"
#include "Clipnest/model/KeepHistoryService.h"
#include "Clipnest/model/PreferenceManager.h"
#include "Clipnest/model/Store.h"
#include "Clipnest/model/TransformManager.h"
#include "Clipnest/model/TransformService.h"
#include "Clipnest/paste/ClipPasting.h"
#include "Clipnest/paste/CopyService.h"
#include "Clipnest/paste/PasteService.h"
#include "Clipnest/paste/PasteStackManager.h"
#include "Clipnest/settings/SettingsManager.h"
#include "Clipnest/settings/WindowPresenter.h"
#include "Clipnest/statusitem/MenuBarManager.h"
#include "Clipnest/statusitem/StatusMenu.h"
#include "Clipnest/windows/CompactManager.h"
#include "Clipnest/windows/PasteStackWindow.h"
#include "Platform/base/DispatchQueue.h"
#include "Platform/base/NotificationCenter.h"
#include "Platform/base/Paths.h"
#include "Platform/base/SignalWatcher.h"
#include "Platform/events/GlobalShortcutService.h"
#include "Platform/events/X11SyntheticKeyboard.h"
#include "Platform/pasteboard/Pasteboard.h"
#include "Platform/screencapture/ScreenCaptureService.h"
#include "Platform/script/Script.h"
#include "Snugstore/Storage.h"
#include "Toolcrate/foundation/UserDefaults.h"
#include "Toolcrate/interface/MenuHandler.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDesktopServices>
#include <QMenu>
#include <QSettings>
#include <QTranslator>
#include <QWidget>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest;

namespace
{

/// Where no X11 display can be typed into: every paste asks for the how-to instead.
class NoKeyboard final : public Platform::SyntheticKeyboard
{
public:
    bool isTrusted() const override { return false; }
    std::optional<Platform::DisplayWindow> activeWindow() override { return std::nullopt; }
    void activate(quint32) override {}
    bool sendPaste() override { return false; }
};

bool hasVisibleWindows()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    // An open menu is no window the user could go back to.
    return std::any_of(windows.cbegin(), windows.cend(), [](const QWidget* window) {
        return window->isVisible() && !qobject_cast<const QMenu*>(window);
    });
}

} // namespace

int main(int argc, char* argv[])
{
    if (ExchangeAssembler::isCommandLine(argc, argv))
        return ExchangeAssembler::runCommandLine(argc, argv);

    // Before anything is written: the clip history is for the user's eyes only.
    Platform::Paths::restrictToOwner();
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Clipnest"_s);
    QApplication::setOrganizationDomain(u"quietmill42.com"_s);
    QApplication::setDesktopFileName(u"com.quietmill42.Clipnest"_s);
    // A tray program lives on with no window open.
    QApplication::setQuitOnLastWindowClosed(false);

    // The English catalogue holds the texts of every key; other languages come over it.
    QTranslator english;
    if (english.load(u":/i18n/clipnest_en"_s))
        QApplication::installTranslator(&english);

    SingleInstance single(QDBusConnection::sessionBus());
    if (single.claim() == SingleInstance::Role::secondary)
        return 0;

    Platform::NotificationCenter workspace;
    Store store;
    Store::setShared(&store);
    TransformService transformService(std::make_unique<Platform::Script>());
    TransformService::setShared(&transformService);
    TransformManager transforms(transformService);
    TransformManager::setShared(&transforms);
    PreferenceManager preferences(store, transforms, PreferenceManager::defaultStorage(),
                                  Toolcrate::UserDefaults::standard(), PreferenceManager::defaultApplicationDirs());
    PreferenceManager::setShared(&preferences);
    CompactManager compact(store);
    CompactManager::setShared(&compact);
    // The side window's list state lives as long as the program; the side window shows it. Its selection is
    // where new clips are filed, and it reloads on sync switches and resets when the side window hides.
    ItemsHolder sideList(ItemsHolder::Place::compact, Database::shared(), [&store] { return store.preference(); });
    sideList.compactState().setWriteThrough(
        [&compact](const ItemsHolder::Compact::Selection& selection) { compact.setSelection(selection); });
    QObject::connect(&compact, &CompactManager::showsSideWindowChanged, &sideList, [&sideList](bool shows) {
        if (!shows)
            sideList.closeWindow();
    });
    FixQuitService fixQuit(workspace);
    QSettings standardDefaults(Toolcrate::UserDefaults::standard().filePath(), QSettings::IniFormat);
    AppLoader appLoader(Database::shared());
    FolderLoader folderLoader(Database::shared(), standardDefaults);
    KeepHistoryService keepHistory(Database::shared(), standardDefaults,
                                   [&store] { return store.preference().keepPeriod; });
    WindowPresenter presenter;
    WindowPresenter::setShared(&presenter);
    SettingsManager settings([&preferences] { preferences.save(); }, Toolcrate::UserDefaults::standard().filePath());
    SettingsManager::setShared(&settings);

    // The paste road: the writer puts clips and stack entries back on the clipboard, the synthetic paste
    // brings the previous application to the front and types Ctrl+V into it.
    CopyService copyService(
        Platform::Pasteboard::general(),
        [&transforms](const QString& text) { return transforms.applyCopyPasteTransforms(text); },
        storedClipSources(ItemMetaService::shared(), ImageService::shared(), BookmarkService::shared(),
                          Database::shared()));
    CopyService::setShared(&copyService);
    // Clearing the history also empties the picture folder of what no remaining clip shows.
    Database::shared().setImageCleaner([](const QSet<QString>& keep) { ImageService::shared().removeAll(keep); });
    const std::unique_ptr<Platform::SyntheticKeyboard> keyboard = [] {
        std::unique_ptr<Platform::SyntheticKeyboard> x11 = Platform::X11SyntheticKeyboard::open();
        return x11 ? std::move(x11) : std::make_unique<NoKeyboard>();
    }();
    PasteService pasteService(
        *keyboard,
        [] {
            const std::optional<Platform::RunningApplication> app = FrontmostService::shared().frontmostApp();
            return app ? std::optional(PreviousApplication{app->window, app->processIdentifier, app->bundleIdentifier})
                       : std::nullopt;
        },
        [&presenter] { presenter.requestAccessibility(); });
    PasteService::setShared(&pasteService);
    ClipPasting stackPasting(copyService, pasteService);
    PasteStackManager pasteStacks(
        stackPasting, [&store] { return store.preference(); }, PasteStackWindow::factory());
    const auto togglePasteStack = [&pasteStacks] { StatusMenu::togglePasteStack(pasteStacks); };

    ClipboardManager::Collaborators copyRoad = ClipboardManager::sharedCollaborators();
    copyRoad.pasteStacks = &pasteStacks;
    copyRoad.preferredFolder = [&compact] { return compact.selectedCollection(); };
    copyRoad.recordApp = [&appLoader](const ClipboardApp& app) { appLoader.addIfNeeded(app); };
    copyRoad.shakeStatusItem = [] {
        if (MenuBarManager* menuBar = MenuBarManager::shared())
            menuBar->shakeStatusItem();
    };
    ClipboardManager clipboard(std::move(copyRoad));
    ClipboardManager::setShared(&clipboard);
    SessionMonitor session(workspace, QDBusConnection::systemBus());
    Platform::GlobalShortcutService shortcuts;
    Platform::ScreenCaptureService screenCapture;
    CaptureTextManager captureText({
        .canRecordScreen = &Platform::ScreenCaptureService::canRecordScreen,
        .requestScreenCapture = [&presenter] { presenter.requestScreenCapture(); },
        .hideSideWindow = [&compact] { compact.hide(true); },
        .captureRegion =
            [&screenCapture](CaptureTextManager::PictureDone done) { screenCapture.capture(std::move(done)); },
        .recognizeText = [](const QImage& image) { return TextRecognition::recognizeText(image); },
        .writeText = &CaptureTextManager::writeToClipboard,
        .addItem = [&clipboard](const QString& text) { clipboard.addItem(std::nullopt, text); },
    });
    GlobalActionService globalAction(
        store, {.pasteNextFromStack = [&pasteStacks] { pasteStacks.pasteNext(); }, .actOnSideWindowSelection = {}});
    // Actions left unset belong to windows and services that are not part of the program yet.
    ShortcutHandlers shortcutHandlers(
        shortcuts, Platform::NotificationCenter::defaultCenter(), store,
        {
            .showMainWindow = {},
            .togglePasteStack = togglePasteStack,
            .runGlobalAction = [&globalAction] { globalAction.run(); },
            .readClipboard = [&clipboard] { clipboard.tick(); },
            .setShowsSideWindow = [&compact](bool shows) { compact.setShowsSideWindow(shows); },
            .captureText = [&captureText] { captureText.captureText(); },
        });

    MenuBarManager menuBar([&store] { return store.preference(); },
                           [&compact] { compact.setShowsSideWindow(!compact.showsSideWindow()); });
    MenuBarManager::setShared(&menuBar);
    // A store that cannot be used reaches the user through the icon (the log has it too).
    const Platform::NotificationCenter::Observation storeErrors =
        Platform::NotificationCenter::defaultCenter().addObserver(
            Database::didFailToOpenStore, &Platform::DispatchQueue::main(),
            [&menuBar](const Platform::Notification& error) {
                menuBar.showMessage(error.userInfo.value(u"message"_s).toString());
            });
    AppDelegate* delegatePointer = nullptr;
    Toolcrate::MenuHandler statusMenuHandler(*menuBar.menu());
    StatusMenu statusMenu(statusMenuHandler, store,
                          {.togglePasteStack = togglePasteStack,
                           .captureText = [&captureText] { captureText.captureText(); },
                           .openSettings = [&settings] { settings.open(Route::settingsGeneral); },
                           .showMainWindow = {},
                           .quit = [&delegatePointer] { delegatePointer->terminate(); },
                           .openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); },
                           .updatePauseItem = [&menuBar] { menuBar.updatePauseItem(); }});

    AppDelegate delegate({
        .store = store,
        .preferences = preferences,
        .compact = compact,
        .fixQuit = fixQuit,
        .database = Database::shared(),
        .notifications = Platform::NotificationCenter::defaultCenter(),
        .askToQuit = AskToQuitService::ask,
        .powerOffNotifications = {SessionMonitor::willPowerOff, SessionMonitor::willSleep,
                                  SessionMonitor::sessionDidResignActive},
        .registerShortcuts = [&shortcutHandlers] { shortcutHandlers.registerShortcuts(); },
        .hasSideWindowShortcut = [&shortcuts] { return shortcuts.hasCombination(GlobalShortcuts::toggleSideWindow()); },
        .updateStatusItem = [&menuBar](const Preference& preference) { menuBar.update(preference); },
        // An icon with no tray to show it reaches no one.
        .statusItemVisible =
            [&menuBar] {
                return menuBar.statusItem() && menuBar.statusItem()->isVisible() &&
                       QSystemTrayIcon::isSystemTrayAvailable();
            },
        .setCapturing =
            [&clipboard](bool capturing) {
                if (capturing)
                    clipboard.start();
                else
                    clipboard.stop();
            },
        .waitForCapture = [&clipboard] { clipboard.waitForQueue(); },
        .refreshHost = [] { HostService::shared().refresh(); },
        .launchTasks = {[&keepHistory] { keepHistory.check(); }, [] { CloudDriveService::shared().setup(); }},
        .startFrontmost = [] { FrontmostService::shared().start(); },
        .loadContainer =
            [&appLoader, &folderLoader](const std::shared_ptr<Platform::Context>& context) {
                appLoader.load(context);
                folderLoader.load(context);
            },
    });
    delegatePointer = &delegate;
    // The entries go in once, before the first icon is made; removing an icon leaves them for the next.
    statusMenu.fill();

    ExchangeAssembler exchange(
        {.store = store,
         .preferences = preferences,
         .transforms = transforms,
         .transformService = transformService,
         .clipboard = clipboard,
         .openApp = [&delegate] { delegate.applicationShouldHandleReopen(hasVisibleWindows()); }});
    QObject::connect(&delegate, &AppDelegate::didFinishLaunching, &delegate, [&exchange] { exchange.serve(); });
    QObject::connect(&single, &SingleInstance::activated, &delegate,
                     [&delegate] { delegate.applicationShouldHandleReopen(hasVisibleWindows()); });

    // A termination signal is the system ending the program: it saves and leaves cleanly, past the gate.
    Platform::SignalWatcher signalWatcher;
    QObject::connect(&signalWatcher, &Platform::SignalWatcher::terminationRequested, &app,
                     [] { QCoreApplication::exit(0); });

    delegate.applicationDidFinishLaunching();
    const int status = QApplication::exec();
    delegate.applicationWillTerminate();
    return status;
}
