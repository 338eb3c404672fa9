// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QHash>
#include <QString>
#include <QThreadPool>

#include <memory>
#include <mutex>
#include <sys/types.h>
#include <unistd.h>

namespace Clipnest
{

class IntentDispatcher;

/// The intents as methods of one interface on the session bus, at one object under the program's bus name.
/// Only a caller of this program's own user is served. Calls arrive on the main thread and run on a small
/// pool of their own, so a slow script or a long fetch keeps neither the main thread nor other callers
/// waiting; each answers when its intent has run. Borrows the dispatcher.
class IntentService : public QDBusVirtualObject
{
    Q_OBJECT

public:
    /// `allowedUid` is the user whose calls are served: this process's own outside tests.
    explicit IntentService(const IntentDispatcher& dispatcher, uid_t allowedUid = ::getuid(),
                           QObject* parent = nullptr);
    ~IntentService() override;

    /// Registers the object on `bus`; false when the path is taken or there is no bus.
    bool registerOn(QDBusConnection bus);

    /// The interface with each method's phrases as its description.
    static QString introspectionXml();

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    bool isAllowed(const QDBusMessage& message, const QDBusConnection& connection);

    const IntentDispatcher& m_dispatcher;
    uid_t m_allowedUid;
    std::mutex m_mutex;
    /// The senders already checked; unique names are never reused on a bus.
    QHash<QString, bool> m_checkedSenders;
    /// Made with the first call: most sessions never get one, and a pool reads the machine's CPUs at once.
    std::unique_ptr<QThreadPool> m_pool;
    std::once_flag m_poolMade;
    QDBusConnection m_bus{QString()};
};

} // namespace Clipnest
