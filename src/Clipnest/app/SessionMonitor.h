// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

namespace Platform
{
class NotificationCenter;
}

namespace Clipnest
{

/// Turns the login manager's announcements into workspace notifications: a coming power-off
/// (PrepareForShutdown), a coming sleep (PrepareForSleep) and the locking of this session (Lock). Without a
/// login manager on the bus nothing is ever posted. Lives on the main thread; borrows the centre.
class SessionMonitor : public QObject
{
    Q_OBJECT

public:
    static const QString willPowerOff;
    static const QString willSleep;
    static const QString sessionDidResignActive;

    /// Listens on `bus`, normally the system bus; looking up this session's object runs without blocking.
    SessionMonitor(Platform::NotificationCenter& workspace, QDBusConnection bus, QObject* parent = nullptr);
    ~SessionMonitor() override;

private slots:
    // The bus delivers its signals by slot name.
    void onPrepareForShutdown(bool starting);
    void onPrepareForSleep(bool starting);
    void onLock();

private:
    void watchSession(const QString& path);

    Platform::NotificationCenter& m_workspace;
    QDBusConnection m_bus;
};

} // namespace Clipnest
