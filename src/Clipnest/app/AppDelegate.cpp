// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppDelegate.h"

#include "Clipnest/app/FixQuitService.h"
#include "Clipnest/model/Database.h"
#include "Clipnest/model/PreferenceManager.h"
#include "Clipnest/model/Store.h"
#include "Clipnest/windows/SideWindowController.h"
#include "Platform/base/DispatchQueue.h"
#include "Platform/base/NotificationCenter.h"
#include "Platform/store/Context.h"
#include "Toolcrate/foundation/UserDefaults.h"
#include "Toolcrate/interface/Color.h"
#include "Toolcrate/interface/Config.h"
#include "Toolcrate/interface/EventHook.h"

#include <QApplication>
#include <QEvent>
#include <QPalette>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QWindow>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

namespace
{

const QString didShowSideWindow = u"didShowSideWindow"_s;
const QString didHideSideWindow = u"didHideSideWindow"_s;
/// What the store's mirror takes as its cue to sync now.
const QString applicationWillBecomeActive = u"applicationWillBecomeActive"_s;
/// Long enough for the launch's late work on the other queues (the loaders, the history check) to be done.
constexpr auto launchTrimDelay = std::chrono::seconds(2);
/// The standard defaults' key that may point the store pages elsewhere.
const QString storeAddressKey = u"Config.storeAddress"_s;

void applyAppearance(Preference::Appearance appearance)
{
    using Toolcrate::Color::withLegibleHints;
    switch (appearance) {
    case Preference::Appearance::system: {
        // An empty palette resolves to the platform's own, so the program follows the desktop again; its hints
        // are then mended only where they fall short.
        QApplication::setPalette(QPalette());
        const QPalette desktop = QApplication::palette();
        if (const QPalette mended = withLegibleHints(desktop); mended != desktop)
            QApplication::setPalette(mended);
        return;
    }
    case Preference::Appearance::light:
        QApplication::setPalette(withLegibleHints(QApplication::style()->standardPalette()));
        return;
    case Preference::Appearance::dark:
        QApplication::setPalette(withLegibleHints(Toolcrate::Color::darkPalette()));
        return;
    }
}

} // namespace

AppDelegate::AppDelegate(Services services, QObject* parent)
    : QObject(parent), m_services(std::move(services)),
      m_sideWindowThrottle(sideWindowThrottle, [this](const bool& shows) { onSideWindowVisibility(shows); }),
      m_preferenceThrottle(preferenceThrottle, [this](const Preference& preference) {
          // Equal values are dropped after the throttle, as repeats change nothing.
          if (m_lastPreference && *m_lastPreference == preference)
              return;
          m_lastPreference = preference;
          applyPreference(preference);
      })
{
    m_sideWindowIdle.setSingleShot(true);
    m_sideWindowIdle.setInterval(sideWindowIdleDelay);
    connect(&m_sideWindowIdle, &QTimer::timeout, this,
            [this] { onSideWindowIdle(m_services.sideWindowController.showsSideWindow()); });
}

AppDelegate::~AppDelegate() = default;

void AppDelegate::applicationDidFinishLaunching()
{
    m_services.preferences.load();
    QPointer guard(this);
    Platform::DispatchQueue::main().async([guard] {
        if (!guard)
            return;
        guard->configureSharedLibrary();
        guard->setupObservers();
        guard->setup();
    });
}

void AppDelegate::configureSharedLibrary()
{
    Toolcrate::Config::App& app = Toolcrate::Config::app();
    app.name = u"Clipnest"_s;
    app.id = u"6450237781"_s;
    if (const QUrl documentation(u"https://quietmill42.com/clipnest/docs"_s); documentation.isValid())
        app.documentationUrl = documentation;
    Toolcrate::Config::Onboard onboard;
    onboard.intro.tagline = qtTrId("tagline");
    const auto page = [](const char* imageName, const char* titleKey, const char* subtitleKey) {
        return Toolcrate::Config::Onboard::Page{QString::fromLatin1(imageName), qtTrId(titleKey), qtTrId(subtitleKey)};
    };
    onboard.pages = {
        page("onboard.language", "onboard.language", "onboard.language.explanation"),
        page("onboard.rule", "onboard.rule", "onboard.rule.explanation"),
        page("onboard.menu", "onboard.menu", "onboard.menu.explanation"),
        page("onboard.gear", "onboard.quickSettings", "onboard.quickSettings.explanation"),
        page("onboard.search", "onboard.search", "onboard.search.explanation"),
    };
    Toolcrate::Config::onboard() = std::move(onboard);
    // The store pages' address is a setting, so a test or a mirror can serve them.
    if (const auto address = Toolcrate::readDefault<QString>(Toolcrate::UserDefaults::standard(), storeAddressKey)) {
        const QUrl url(*address);
        if (url.isValid() && (url.scheme() == u"https"_s || url.scheme() == u"http"_s))
            Toolcrate::Config::storeAddress() = url;
    }
    Toolcrate::EventHook::onFirstLaunch() = m_services.showOnboarding;
    Toolcrate::EventHook::onEvent() = [](Toolcrate::EventHook::Event event) { Toolcrate::EventHook::handle(event); };
    Toolcrate::EventHook::onEvent()(Toolcrate::EventHook::Event::appLaunched);
}

void AppDelegate::setupObservers()
{
    constexpr auto mouseDowns = Platform::EventMonitors::EventMask(Platform::EventMonitors::EventType::leftMouseDown) |
                                Platform::EventMonitors::EventType::rightMouseDown;
    QPointer guard(this);
    m_eventMonitor.startLocal(mouseDowns, [guard](const Platform::EventMonitors::Event& event) {
        if (guard)
            guard->onLocalMouseDown(event.window);
    });
    // A press in another program only matters while the side window is out, so the global monitor, with its
    // own display connection and a wake-up for every click on the desktop, is there only then.
    const auto watchPressesElsewhere = [this, guard, mouseDowns](bool shows) {
        if (!shows) {
            m_eventMonitor.stopGlobal();
            return;
        }
        m_eventMonitor.startGlobal(mouseDowns, [guard](const Platform::EventMonitors::Event&) {
            if (guard)
                guard->onGlobalMouseDown();
        });
    };

    SideWindowController& sideWindowController = m_services.sideWindowController;
    connect(&sideWindowController, &SideWindowController::showsSideWindowChanged, this,
            [this, watchPressesElsewhere](bool shows) {
                watchPressesElsewhere(shows);
                m_sideWindowThrottle.send(shows);
                m_sideWindowIdle.start();
            });
    watchPressesElsewhere(sideWindowController.showsSideWindow());
    // The switch's current value goes through both observers once, as a new subscriber receives it.
    m_sideWindowThrottle.send(sideWindowController.showsSideWindow());
    m_sideWindowIdle.start();

    // Every store set up from here on, the first one included, gets its applications and collections loaded;
    // the store announces itself on the default centre.
    m_containerObservation = Platform::NotificationCenter::defaultCenter().addObserver(
        Database::didSetupContainer, nullptr,
        [guard](const Platform::Notification&) {
            if (!guard || !guard->m_services.loadContainer)
                return;
            if (const auto context = guard->m_services.database.backgroundContext())
                guard->m_services.loadContainer(context);
        },
        this);

    connect(&m_services.store, &Store::preferenceChanged, this,
            [this](const Preference& preference) { m_preferenceThrottle.send(preference); });
    m_preferenceThrottle.send(m_services.store.preference());
}

void AppDelegate::setup()
{
    if (m_services.registerShortcuts)
        m_services.registerShortcuts();
    if (m_services.startFrontmost)
        m_services.startFrontmost();
    if (m_services.startPointerServices)
        m_services.startPointerServices();
    for (const QString& name : std::as_const(m_services.powerOffNotifications))
        m_services.fixQuit.observe(name);
    QGuiApplication* application = qGuiApp;
    if (application) {
        const auto screensChanged = [this] { applicationDidChangeScreenParameters(); };
        connect(application, &QGuiApplication::screenAdded, this, screensChanged);
        connect(application, &QGuiApplication::screenRemoved, this, screensChanged);
        connect(application, &QGuiApplication::primaryScreenChanged, this, screensChanged);
        // A session manager asking to save is the session ending: a quit within the window is accepted.
        connect(application, &QGuiApplication::commitDataRequest, this, [this] { m_services.fixQuit.markPowerOff(); });
        application->installEventFilter(this);
    }
    if (m_services.refreshHost)
        m_services.refreshHost();
    m_services.database.setup(m_services.store.preference().enablesSync);
    // A session that ends without a termination signal (the display gone) leaves through exit() alone.
    m_services.database.saveAtProcessExit();

    QPointer guard(this);
    Platform::DispatchQueue::main().async([guard] {
        if (!guard)
            return;
        guard->ensureReachable();
        guard->m_launchQueue = std::make_unique<Platform::DispatchQueue>(u"AppDelegate.LaunchTask"_s);
        guard->m_launchQueue->async([tasks = guard->m_services.launchTasks] {
            for (const auto& task : tasks)
                task();
        });
        // What the launch built and dropped again (the store's set-up, the icon theme's index) and the pages its
        // first reads cached would otherwise stay with the idle program.
        guard->m_launchQueue->asyncAfter(launchTrimDelay,
                                         [&database = guard->m_services.database] { database.giveMemoryBack(); });
        guard->m_finishedLaunching = true;
        emit guard->didFinishLaunching();
    });
}

void AppDelegate::ensureReachable()
{
    if (m_services.hasSideWindowShortcut && m_services.hasSideWindowShortcut())
        return;
    if (m_services.trayIconVisible && m_services.trayIconVisible())
        return;
    m_services.store.update([](Preference& preference) { preference.showsInTray = true; });
    m_services.sideWindowController.setShowsSideWindow(true);
}

void AppDelegate::applyPreference(const Preference& preference)
{
    applyAppearance(preference.appearance());
    if (m_services.updateTrayIcon)
        m_services.updateTrayIcon(preference);
    if (m_services.setCapturing)
        m_services.setCapturing(preference.enablesTracking);
}

void AppDelegate::onLocalMouseDown(QWindow* window)
{
    QWindow* sideWindow = m_services.sideWindow ? m_services.sideWindow() : nullptr;
    // A click anywhere in the side window gives it the keyboard, so the list answers the keys at once.
    if (window && window == sideWindow && !window->isActive())
        window->requestActivate();
}

void AppDelegate::onGlobalMouseDown()
{
    m_services.sideWindowController.hide(false);
}

void AppDelegate::onSideWindowVisibility(bool shows)
{
    if (m_services.placeSideWindow)
        m_services.placeSideWindow(shows);
    if (shows) {
        m_services.notifications.post(didShowSideWindow);
        return;
    }
    m_services.notifications.post(didHideSideWindow);
    m_services.database.requestSave();
}

void AppDelegate::onSideWindowIdle(bool shows)
{
    if (!shows && m_services.store.preference().enablesSync)
        m_services.notifications.post(applicationWillBecomeActive);
}

bool AppDelegate::applicationShouldHandleReopen(bool hasVisibleWindows)
{
    // The platform sends no reopen for the launch itself, so every request here comes from the user.
    if (!hasVisibleWindows && !m_services.sideWindowController.showsSideWindow())
        m_services.sideWindowController.setShowsSideWindow(true);
    return true;
}

void AppDelegate::applicationDidChangeScreenParameters()
{
    m_services.sideWindowController.hide(true);
}

bool AppDelegate::applicationShouldTerminate()
{
    const FixQuitService& fixQuit = m_services.fixQuit;
    if (!fixQuit.wantsQuit() && !fixQuit.willPowerOff())
        return false;
    if (!m_services.store.preference().confirmBeforeQuit())
        return true;
    return m_services.askToQuit && m_services.askToQuit();
}

void AppDelegate::applicationWillTerminate()
{
    if (m_terminated)
        return;
    m_terminated = true;
    m_services.preferences.save();
    if (m_services.waitForCapture)
        m_services.waitForCapture();
    m_services.database.finishBackgroundWork();
    // The process ends right after this, so the store's save is waited for rather than queued.
    m_services.database.saveAndWait();
    // The services installed for the whole run, and the queues of functions, still work on other threads; they
    // end here, before the program's objects their tasks reach are destroyed.
    Platform::DispatchQueue::stopAll();
}

void AppDelegate::terminate()
{
    m_services.fixQuit.setWantsQuit();
    QCoreApplication::quit();
}

bool AppDelegate::eventFilter(QObject* watched, QEvent* event)
{
    // Every request to end the event loop passes the gate; a refused one is swallowed.
    if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit && !applicationShouldTerminate())
        return true;
    return QObject::eventFilter(watched, event);
}

} // namespace Clipnest
