// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/app/SessionMonitor.h"
#include "Platform/base/NotificationCenter.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest;

namespace
{

/// A login manager played on the session bus, which the test has: it owns the manager's name and emits its
/// signals. It answers no session lookup, as outside a login session.
struct FakeLogin
{
    FakeLogin() : bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"fake-login"_s))
    {
        QVERIFY(bus.isConnected());
        QVERIFY(bus.registerService(u"org.freedesktop.login1"_s));
    }
    ~FakeLogin()
    {
        bus.unregisterService(u"org.freedesktop.login1"_s);
        QDBusConnection::disconnectFromBus(u"fake-login"_s);
    }

    void emitSignal(const QString& name, const QVariantList& arguments)
    {
        QDBusMessage message =
            QDBusMessage::createSignal(u"/org/freedesktop/login1"_s, u"org.freedesktop.login1.Manager"_s, name);
        message.setArguments(arguments);
        QVERIFY(bus.send(message));
    }

    QDBusConnection bus;
};

} // namespace

class TestSessionMonitorFakeLogin : public QObject
{
    Q_OBJECT

private slots:
    void announcementsBecomeWorkspaceNotifications();
};

void TestSessionMonitorFakeLogin::announcementsBecomeWorkspaceNotifications()
{
    FakeLogin login;
    Platform::NotificationCenter workspace;
    QStringList posted;
    auto observe = [&](const QString& name) {
        return workspace.addObserver(name, nullptr, [&posted](const Platform::Notification& n) { posted << n.name; });
    };
    const auto powerOff = observe(SessionMonitor::willPowerOff);
    const auto sleep = observe(SessionMonitor::willSleep);
    SessionMonitor monitor(workspace, QDBusConnection::sessionBus());
    // The matches and the name's owner are looked up asynchronously, and a slow machine may drop the first
    // signals: announce until one comes through, then start from a clean list.
    QVERIFY(QDBusConnection::sessionBus().interface()->isServiceRegistered(u"org.freedesktop.login1"_s));
    for (int attempt = 0; attempt < 100 && posted.isEmpty(); ++attempt) {
        login.emitSignal(u"PrepareForShutdown"_s, {true});
        QTest::qWait(50);
    }
    QVERIFY(!posted.isEmpty());
    QTest::qWait(200); // any announcement still on its way
    posted.clear();

    // Only the start of a shutdown or sleep counts; its end (false) is no announcement.
    login.emitSignal(u"PrepareForSleep"_s, {false});
    login.emitSignal(u"PrepareForSleep"_s, {true});
    login.emitSignal(u"PrepareForShutdown"_s, {true});
    QTRY_COMPARE(posted, (QStringList{SessionMonitor::willSleep, SessionMonitor::willPowerOff}));
}

QTEST_GUILESS_MAIN(TestSessionMonitorFakeLogin)
#include "TestSessionMonitorFakeLogin.moc"
