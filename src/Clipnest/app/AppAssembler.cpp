// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/actions/GlobalShortcuts.h"
#include "Clipnest/actions/ShortcutHandlers.h"
#include "Clipnest/app/AppDelegate.h"
#include "Clipnest/app/AskToQuitService.h"
#include "Clipnest/app/ExchangeAssembler.h"
#include "Clipnest/app/FixQuitService.h"
#include "Clipnest/app/Program.h"
#include "Clipnest/app/SessionMonitor.h"
#include "Clipnest/app/SingleInstance.h"
#include "Clipnest/capture/FrontmostService.h"
#include "Clipnest/enrichment/CloudDriveService.h"
#include "Clipnest/enrichment/HostService.h"
#include "Clipnest/model/AppLoader.h"
#include "Clipnest/model/FolderLoader.h"
#include "Clipnest/model/KeepHistoryService.h"
#include "Clipnest/model/PreferenceManager.h"
#include "Clipnest/model/Store.h"
#include "Clipnest/model/StoreSchema.h"
#include "Clipnest/paste/TransformManager.h"
#include "Clipnest/paste/TransformService.h"
#include "Clipnest/settings/OnboardView.h"
#include "Clipnest/settings/WindowPresenter.h"
#include "Clipnest/tray/StatusMenu.h"
#include "Clipnest/tray/TrayIcon.h"
#include "Clipnest/windows/HotEdgeService.h"
#include "Clipnest/windows/SideWindow.h"
#include "Clipnest/windows/SideWindowController.h"
#include "Platform/base/NotificationCenter.h"
#include "Platform/base/Paths.h"
#include "Platform/base/SignalWatcher.h"
#include "Platform/events/GlobalShortcutService.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace Clipnest
{

namespace
{

// Builds the application delegate and the objects around the program's start and end, then the
// exchange that serves requests once the launch is done. The delegate receives references and
// small functions in place of the whole Program, and calls them during launch, on preference
// changes and at exit. Activation by the single-instance object and the exchange's request to open
// the program both end in the delegate's reopen handling, which uses the window test here.
// assembleApp() must run before assembleExchange(), and after the modules that fill the members it
// dereferences, the shortcut handlers among them.
bool hasVisibleWindows()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    // An open menu is no window the user could go back to.
    return std::any_of(windows.cbegin(), windows.cend(), [](const QWidget* window) {
        return window->isVisible() && !qobject_cast<const QMenu*>(window);
    });
}

/// A data folder without a clip store has never been used: a user who ran the program before keeps one.
bool isFreshDataFolder()
{
    // Looks for the file alone and does not open it, so an empty or damaged store still counts as
    // used.
    return !QFileInfo::exists(QDir(Platform::Paths::dataDir()).filePath(StoreSchema::fileName()));
}

} // namespace

// Stops the program on an incomplete wiring before it builds anything. The order after that
// matters: the quit service exists before the delegate that refers to it, and the delegate before
// the connections that use it as their receiver.
void assembleApp(Program& program, SingleInstance& single)
{
    // Every module has filled its list services by now; one left out of the wiring would otherwise only show as
    // a clip action that quietly does nothing.
    if (const QStringList missing = program.listServices.missing(); !missing.isEmpty())
        qFatal("The clip lists are assembled without: %s", qUtf8Printable(missing.join(QLatin1StringView(", "))));
    program.fixQuit = std::make_unique<FixQuitService>(*program.workspaceNotifications);
    // The monitor's three notification names are handed to the delegate below, whose setup() makes
    // fixQuit observe them. Through fixQuit they can bear on the quit gate, which lets a quit pass
    // when either a wanted quit or a power-off is noted.
    program.session = std::make_unique<SessionMonitor>(*program.workspaceNotifications, QDBusConnection::systemBus());
    TrayIcon& trayIcon = *program.trayIcon;
    ClipboardManager& clipboard = *program.clipboard;
    // The constructor calls none of these functions; they are first used once the launch has
    // begun. The references must stay valid for as long as the delegate lives, since it keeps the
    // whole struct.
    program.delegate = std::make_unique<AppDelegate>(AppDelegate::Services{
        .store = *program.store,
        .preferences = *program.preferences,
        .sideWindowController = *program.sideWindowController,
        .fixQuit = *program.fixQuit,
        .database = Database::shared(),
        .notifications = Platform::NotificationCenter::defaultCenter(),
        .askToQuit = AskToQuitService::ask,
        .powerOffNotifications = {SessionMonitor::willPowerOff, SessionMonitor::willSleep,
                                  SessionMonitor::sessionDidResignActive},
        .registerShortcuts = [&handlers = *program.shortcutHandlers] { handlers.registerShortcuts(); },
        .hasSideWindowShortcut =
            [&shortcuts = *program.shortcuts] { return shortcuts.hasCombination(GlobalShortcuts::toggleSideWindow()); },
        .updateTrayIcon = [&trayIcon](const Preference& preference) { trayIcon.update(preference); },
        // An icon with no tray to show it reaches no one.
        .trayIconVisible =
            [&trayIcon] {
                // The null test comes first, as there may be no icon object. When this is false
                // and no side window shortcut is set, the delegate switches the tray setting on
                // and opens the side window, so the user is not left without a way in.
                return trayIcon.systemTrayIcon() && trayIcon.systemTrayIcon()->isVisible() &&
                       QSystemTrayIcon::isSystemTrayAvailable();
            },
        .setCapturing =
            [&clipboard](bool capturing) {
                // Runs after every applied preference change, not just a change of tracking.
                // Switching the appearance while tracking is on calls start() again, so start()
                // and stop() must both bear being repeated.
                if (capturing)
                    clipboard.start();
                else
                    clipboard.stop();
            },
        .waitForCapture = [&clipboard] { clipboard.waitForQueue(); },
        .placeSideWindow = [&sideWindowController = *program.sideWindowController](
                               bool shows) { sideWindowController.placeSideWindow(shows); },
        .sideWindow = [&sideWindowController = *program.sideWindowController]() -> QWindow* {
            // Asks for the window without expecting one: the result is null while there is no side
            // window, and windowHandle() is null until the native window exists. The delegate then
            // matches no click to it.
            SideWindow* side = sideWindowController.existingWindow();
            return side ? side->windowHandle() : nullptr;
        },
        .refreshHost = [] { HostService::shared().refresh(); },
        .launchTasks = {[&keepHistory = *program.keepHistory] { keepHistory.check(); },
                        [] { CloudDriveService::shared().setup(); }},
        .startFrontmost = [] { FrontmostService::shared().start(); },
        .startPointerServices =
            [&hotEdge = *program.hotEdge, &fixMouse = *program.fixMouse] {
                hotEdge.start();
                fixMouse.start();
            },
        .showOnboarding =
            [fresh = isFreshDataFolder(),
             services = OnboardView::Services{.store = *program.store,
                                              .shortcuts = *program.shortcuts,
                                              .presenter = *program.presenter,
                                              .sideWindow = *program.sideWindowController}] {
                // The flag was worked out when this lambda was made, so a store file created since
                // then does not suppress the onboarding. The delegate installs the lambda as the
                // first-launch hook; both that hook and a fresh folder are needed for the view to
                // open.
                if (fresh)
                    OnboardView::open(services);
            },
        .loadContainer =
            [&appLoader = *program.appLoader,
             &folderLoader = *program.folderLoader](const std::shared_ptr<Platform::Context>& context) {
                // Runs after each store set-up that yields a background context, so a store set up
                // again later has its applications and folders loaded as well.
                appLoader.load(context);
                folderLoader.load(context);
            },
    });
    // The entries go in once, before the first icon is made; removing an icon leaves them for the next.
    program.statusMenu->fill();

    // The window test runs at the moment of activation. With a window already visible the delegate
    // opens nothing; with none, it shows the side window.
    QObject::connect(&single, &SingleInstance::activated, program.delegate.get(),
                     [&delegate = *program.delegate] { delegate.applicationShouldHandleReopen(hasVisibleWindows()); });

    // A termination signal is the system ending the program: it saves and leaves cleanly, past the gate.
    program.signalWatcher = std::make_unique<Platform::SignalWatcher>();
    // exit() ends the event loop directly, while quit() would send the Quit event that the
    // delegate's event filter can swallow, for instance when the user declines the question.
    QObject::connect(program.signalWatcher.get(), &Platform::SignalWatcher::terminationRequested, qApp,
                     [] { QCoreApplication::exit(0); });
}

// Needs the delegate from assembleApp(), both for openApp and as the sender of the signal that
// starts the serving.
void assembleExchange(Program& program)
{
    program.exchange = std::make_unique<ExchangeAssembler>(ExchangeAssembler::Services{
        .store = *program.store,
        .preferences = *program.preferences,
        .transforms = *program.transforms,
        .transformService = *program.transformService,
        .clipboard = *program.clipboard,
        .openApp = [&delegate = *program.delegate] { delegate.applicationShouldHandleReopen(hasVisibleWindows()); },
    });
    // The delegate emits this signal at the end of its last queued launch step, after the database
    // set-up, so no request is served before that. The connection must be made before the
    // emission, which is not repeated for late receivers. The launch tasks run on their own queue
    // and may still be busy by then.
    QObject::connect(program.delegate.get(), &AppDelegate::didFinishLaunching, program.delegate.get(),
                     [&exchange = *program.exchange] { exchange.serve(); });
}

} // namespace Clipnest
