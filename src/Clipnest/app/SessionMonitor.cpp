// SPDX-License-Identifier: GPL-3.0-or-later
#include "SessionMonitor.h"

#include "Platform/base/NotificationCenter.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

namespace
{

// Listens to the login manager over D-Bus and reposts what it hears as notifications on the
// workspace centre. Shutdown and sleep signals are subscribed to at once, while the lock signal
// has to wait for an asynchronous reply that names this session's object.
const QString login1Service = u"org.freedesktop.login1"_s;
const QString login1Path = u"/org/freedesktop/login1"_s;
const QString managerInterface = u"org.freedesktop.login1.Manager"_s;
const QString sessionInterface = u"org.freedesktop.login1.Session"_s;

} // namespace

const QString SessionMonitor::willPowerOff = u"workspaceWillPowerOff"_s;
const QString SessionMonitor::willSleep = u"workspaceWillSleep"_s;
const QString SessionMonitor::sessionDidResignActive = u"workspaceSessionDidResignActive"_s;

SessionMonitor::SessionMonitor(Platform::NotificationCenter& workspace, QDBusConnection bus, QObject* parent)
    : QObject(parent), m_workspace(workspace), m_bus(std::move(bus))
{
    // Without a connection the object stays inert: no subscriptions and no lookup.
    if (!m_bus.isConnected())
        return;
    // The slot is found by its text signature at run time, so renaming it or changing its
    // parameter still compiles but stops the delivery.
    m_bus.connect(login1Service, login1Path, managerInterface, u"PrepareForShutdown"_s, this,
                  SLOT(onPrepareForShutdown(bool)));
    m_bus.connect(login1Service, login1Path, managerInterface, u"PrepareForSleep"_s, this,
                  SLOT(onPrepareForSleep(bool)));

    // Signals come from this session's own object, whose path only the login manager knows.
    const QDBusMessage call =
        QDBusMessage::createMethodCall(login1Service, login1Path, managerInterface, u"GetSessionByPID"_s)
        << static_cast<quint32>(QCoreApplication::applicationPid());
    // Owned by the monitor, so destroying the monitor before the reply arrives also drops the
    // callback that captures it.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        const QDBusPendingReply<QDBusObjectPath> reply = *finished;
        // Outside a login session (a test bus, a service started by hand) there is no session to follow.
        if (reply.isValid())
            watchSession(reply.value().path());
        // Deleted later because the watcher is still emitting the signal that runs this lambda.
        finished->deleteLater();
    });
}

SessionMonitor::~SessionMonitor() = default;

// Runs once the lookup has succeeded; a lock before then is not reported.
void SessionMonitor::watchSession(const QString& path)
{
    m_bus.connect(login1Service, path, sessionInterface, u"Lock"_s, this, SLOT(onLock()));
}

// The login manager sends true before a shutdown and false when it is called off; only true is
// passed on.
void SessionMonitor::onPrepareForShutdown(bool starting)
{
    if (starting)
        m_workspace.post(willPowerOff);
}

// A suspend and resume sends true and then false, and so posts one notification, before the sleep.
void SessionMonitor::onPrepareForSleep(bool starting)
{
    if (starting)
        m_workspace.post(willSleep);
}

void SessionMonitor::onLock()
{
    m_workspace.post(sessionDidResignActive);
}

} // namespace Clipnest
