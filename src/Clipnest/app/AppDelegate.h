// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/actions/EventMonitor.h"
#include "Clipnest/app/LatestThrottle.h"
#include "Clipnest/model/Preference.h"
#include "Platform/base/NotificationCenter.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWindow;

namespace Platform
{
class Context;
class DispatchQueue;
} // namespace Platform

namespace Clipnest
{

class SideWindowController;
class Database;
class FixQuitService;
class PreferenceManager;
class Store;

/// Where the program starts and ends. The launch loads the settings first, configures the shared library,
/// subscribes the observers that keep appearance, tray icon and capture in line with the settings, starts
/// the services in a fixed order and makes sure the user can reach the program. The quit gate refuses a
/// termination request unless the program asked for it or the session announced its end less than 30 s ago;
/// the final saves write the settings, the transform list and the store's pending changes and wait for them.
/// Lives on the main thread; borrows every collaborator from `main()`, which outlives it.
class AppDelegate : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        Store& store;
        PreferenceManager& preferences;
        SideWindowController& sideWindowController;
        FixQuitService& fixQuit;
        Database& database;
        Platform::NotificationCenter& notifications;
        /// The quit confirmation; true for "quit".
        std::function<bool()> askToQuit = {};
        /// Names of the workspace's power-off, sleep and session announcements, observed in this order.
        QStringList powerOffNotifications;
        /// Registers the handlers of the ten global shortcuts; run once by the launch.
        std::function<void()> registerShortcuts = {};
        /// Whether the toggle-side-window shortcut has a key combination.
        std::function<bool()> hasSideWindowShortcut = {};
        /// Creates, removes or dims the tray icon for the settings.
        std::function<void(const Preference&)> updateTrayIcon = {};
        /// Whether the tray icon exists and is shown.
        std::function<bool()> trayIconVisible = {};
        /// Starts capturing (restarting a running poll) or stops it.
        std::function<void(bool)> setCapturing = {};
        /// Waits until every capture already under way has reached the store.
        std::function<void()> waitForCapture = {};
        /// Slides the side window in or out; returns at once.
        std::function<void(bool)> placeSideWindow = {};
        /// The side window's platform window, once it exists.
        std::function<QWindow*()> sideWindow = {};
        /// Looks the host's name up again.
        std::function<void()> refreshHost = {};
        /// The launch steps after reachability, run in order off the main thread: the history purge, the
        /// synced image folder's set-up. Each blocks until done.
        std::vector<std::function<void()>> launchTasks = {};
        /// Starts following the application in front.
        std::function<void()> startFrontmost = {};
        /// Starts the hot edge and the side window's wheel conversion.
        std::function<void()> startPointerServices = {};
        /// Shows the first-run tour; the library runs it at the first launch it sees.
        std::function<void()> showOnboarding = {};
        /// Loads the source applications and collections of a store just set up; on the posting thread.
        std::function<void(const std::shared_ptr<Platform::Context>&)> loadContainer = {};
    };

    static constexpr auto sideWindowThrottle = std::chrono::milliseconds(100);
    static constexpr auto sideWindowIdleDelay = std::chrono::seconds(2);
    static constexpr auto preferenceThrottle = std::chrono::milliseconds(500);

    explicit AppDelegate(Services services, QObject* parent = nullptr);
    ~AppDelegate() override;

    /// The launch: loads the settings now and queues the rest on the main queue.
    void applicationDidFinishLaunching();
    /// True once the queued part of the launch has run.
    bool hasFinishedLaunching() const { return m_finishedLaunching; }
    /// The mouse monitors the observers installed: presses in our windows, and in the other programs'.
    const EventMonitor& eventMonitor() const { return m_eventMonitor; }

    /// A later launch asked for the program: shows the side window when no window is visible. Always true.
    bool applicationShouldHandleReopen(bool hasVisibleWindows);
    /// Hides any shown side window, pinned or not.
    void applicationDidChangeScreenParameters();
    /// The gate: true to terminate now, false to cancel.
    bool applicationShouldTerminate();
    /// The final saves, waited for.
    void applicationWillTerminate();
    /// The program's own quit: marks it wanted and asks the application to quit through the gate.
    void terminate();

    void applyPreference(const Preference& preference);
    void ensureReachable();

signals:
    /// The launch has run its queued part (observers subscribed, services started).
    void didFinishLaunching();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void configureSharedLibrary();
    void setupObservers();
    void setup();
    void onLocalMouseDown(QWindow* window);
    void onGlobalMouseDown();
    void onSideWindowVisibility(bool shows);
    void onSideWindowIdle(bool shows);

    Services m_services;
    EventMonitor m_eventMonitor;
    Platform::NotificationCenter::Observation m_containerObservation;
    std::unique_ptr<Platform::DispatchQueue> m_launchQueue;
    LatestThrottle<bool> m_sideWindowThrottle;
    LatestThrottle<Preference> m_preferenceThrottle;
    QTimer m_sideWindowIdle;
    std::optional<Preference> m_lastPreference;
    bool m_finishedLaunching = false;
    bool m_terminated = false;
};

} // namespace Clipnest
