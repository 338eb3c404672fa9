// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace Clipnest
{

/// Keeps one running program per user session: the first launch owns the bus name and answers the standard
/// application interface at its object; a later launch finds the name taken, asks the running program to
/// become reachable and ends. Without a session bus every launch runs on its own. Main thread.
class SingleInstance : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    static const QString serviceName;
    static const QString objectPath;

    enum class Role
    {
        primary,   ///< this process owns the name, or there is no bus to share
        secondary, ///< another process owns it and has been asked to become reachable
    };

    explicit SingleInstance(QDBusConnection bus, QObject* parent = nullptr);
    ~SingleInstance() override;

    /// Claims the name, or reaches the process that holds it. Call once, before anything else starts.
    Role claim();

public slots:
    /// The running program's answer to a later launch; the standard method of the interface.
    Q_SCRIPTABLE void Activate(const QVariantMap& platformData);

signals:
    void activated();

private:
    QDBusConnection m_bus;
};

} // namespace Clipnest
