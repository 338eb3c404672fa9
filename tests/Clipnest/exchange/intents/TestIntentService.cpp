// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/exchange/intents/IntentDispatcher.h"
#include "Clipnest/exchange/intents/IntentInterface.h"
#include "Clipnest/exchange/intents/IntentService.h"
#include "Clipnest/model/FolderLoader.h"
#include "Clipnest/paste/TransformManager.h"
#include "Clipnest/paste/TransformService.h"
#include "Platform/script/Script.h"
#include "support/StoreFixture.h"
#include "support/StoredClips.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest;

/// The service on the real session bus (the test runs under dbus-run-session), called from a second connection
/// of this process as another program would.
class TestIntentService : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void answersOverTheBus();
    void refusesWrongArguments();
    void servesOnlyItsOwnUser();
    void describesMethodsByTheirPhrases();
    void cleanupTestCase();

private:
    // Sends one request over m_caller and returns the reply or the error message. After a timeout
    // the message has the invalid type, so the comparisons in the tests fail rather than hang.
    QDBusMessage call(const QString& method, const QVariantList& arguments = {});

    // Declared in order of dependence: destruction runs backwards, so the dispatcher goes before
    // the transforms and the database it points to.
    std::unique_ptr<StoreFixture> m_data;
    std::unique_ptr<TransformService> m_transformService;
    std::unique_ptr<TransformManager> m_transforms;
    std::unique_ptr<IntentDispatcher> m_dispatcher;
    // QDBusConnection has no default constructor; initTestCase replaces this placeholder with the
    // real connection.
    QDBusConnection m_caller{QString()};
};

void TestIntentService::initTestCase()
{
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run under dbus-run-session");
    // Qt D-Bus knows string lists but not lists of them, so the type must be registered before a
    // collections reply is sent or read.
    qDBusRegisterMetaType<QList<QStringList>>();
    m_data = std::make_unique<StoreFixture>();
    // Two clips, so that a limit of 1 in answersOverTheBus has one right answer.
    StoredClips::insert(m_data->database, StoredClips::text(u"older"_s, 2));
    StoredClips::insert(m_data->database, StoredClips::text(u"newer"_s, 1));
    const auto context = m_data->database.backgroundContext();
    // Blocks until the folder is saved, which keeps the captured references valid and the folder
    // visible to every test.
    context->performAndWait([&] {
        FolderLoader::add(*context, u"Work"_s, u"Blue"_s, u"star"_s);
        (void)context->save();
    });
    m_transformService = std::make_unique<TransformService>(nullptr);
    m_transforms = std::make_unique<TransformManager>(*m_transformService);
    // Holds plain pointers, so m_data and m_transformService must outlive the dispatcher.
    IntentServices services;
    services.database = &m_data->database;
    services.transformService = m_transformService.get();
    Database& database = m_data->database;
    // The seeding callback below captures this reference. It names the object owned by
    // m_transforms, so it stays good after this function returns for as long as that member lives.
    TransformManager& transforms = *m_transforms;
    m_dispatcher = std::make_unique<IntentDispatcher>(services, FolderQuery(database, {}),
                                                      TransformQuery(transforms, [&] { transforms.seedDefaults(); }));
    // A connection opened under its own name is a separate client of the bus; sessionBus() would
    // hand back the one the service registers on.
    m_caller = QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"caller"_s);
    QVERIFY(m_caller.isConnected());
}

QDBusMessage TestIntentService::call(const QString& method, const QVariantList& arguments)
{
    // Addressed to the unique name of the service's connection, so no well-known name has to be
    // claimed.
    QDBusMessage message =
        QDBusMessage::createMethodCall(QDBusConnection::sessionBus().baseService(), IntentInterface::objectPath(),
                                       IntentInterface::interfaceName(), method);
    message.setArguments(arguments);
    // The service answers on this thread's event loop, so the call must not block it.
    QDBusPendingCall pending = m_caller.asyncCall(message);
    // The macro leaves its function with a plain return, which would not compile in one that
    // returns a message; the lambda gives it a void function to leave.
    [&] { QTRY_VERIFY_WITH_TIMEOUT(pending.isFinished(), 10000); }();
    return pending.reply();
}

void TestIntentService::answersOverTheBus()
{
    // Lives for this test only: the next one registers its own service on the same connection and
    // requires that to succeed.
    IntentService service(*m_dispatcher);
    QVERIFY(service.registerOn(QDBusConnection::sessionBus()));

    QDBusMessage reply = call(u"GetContent"_s, {QVariantMap{{u"limit"_s, qint64(1)}}});
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    QCOMPARE(reply.arguments().value(0).toStringList(), QStringList{u"newer"_s});

    // Seeded first because front() on an empty list is undefined.
    m_transforms->seedDefaults();
    const QString uppercase = m_transforms->transforms().front().name;
    reply = call(u"TransformContent"_s, {QVariantMap{{u"text"_s, u"abc"_s}, {u"transform"_s, uppercase}}});
    QCOMPARE(reply.arguments().value(0).toString(), u"ABC"_s);

    reply = call(u"Collections"_s);
    // "aas" is an array of string arrays. Such a nested value arrives packed, so qdbus_cast has to
    // unpack it; the folder's name is the second string of its row.
    QCOMPARE(reply.signature(), u"aas"_s);
    const auto collections = qdbus_cast<QList<QStringList>>(reply.arguments().value(0));
    QCOMPARE(collections.size(), 1);
    QCOMPARE(collections[0].value(1), u"Work"_s);
}

void TestIntentService::refusesWrongArguments()
{
    IntentService service(*m_dispatcher);
    QVERIFY(service.registerOn(QDBusConnection::sessionBus()));
    // A bare string where the method expects a map of options.
    QCOMPARE(call(u"GetContent"_s, {u"text"_s}).errorName(), u"org.freedesktop.DBus.Error.InvalidArgs"_s);
    // Even an empty map counts as an argument too many here.
    QCOMPARE(call(u"ClearClipboard"_s, {QVariantMap()}).errorName(), u"org.freedesktop.DBus.Error.InvalidArgs"_s);
    // Well-formed but naming a folder that was never added, so the error is the program's own and
    // not InvalidArgs.
    QCOMPARE(call(u"GetContent"_s, {QVariantMap{{u"collection"_s, u"Home"_s}}}).errorName(),
             u"com.quietmill42.Clipnest.Error.NotFound"_s);
    QCOMPARE(call(u"Delete"_s).errorName(), u"org.freedesktop.DBus.Error.UnknownMethod"_s);
}

void TestIntentService::servesOnlyItsOwnUser()
{
    // Serves a user id one above the caller's real one. The request itself is well formed, so only
    // the check of the user can refuse it.
    IntentService service(*m_dispatcher, ::getuid() + 1);
    QVERIFY(service.registerOn(QDBusConnection::sessionBus()));
    const QDBusMessage reply = call(u"GetContent"_s, {QVariantMap()});
    QCOMPARE(reply.errorName(), u"org.freedesktop.DBus.Error.AccessDenied"_s);
}

void TestIntentService::describesMethodsByTheirPhrases()
{
    IntentService service(*m_dispatcher);
    QVERIFY(service.registerOn(QDBusConnection::sessionBus()));
    // Built by hand because call() always addresses the service's own interface, and Introspect
    // belongs to a standard one.
    const QDBusMessage introspect =
        QDBusMessage::createMethodCall(QDBusConnection::sessionBus().baseService(), IntentInterface::objectPath(),
                                       u"org.freedesktop.DBus.Introspectable"_s, u"Introspect"_s);
    QDBusPendingCall pending = m_caller.asyncCall(introspect);
    QTRY_VERIFY(pending.isFinished());
    const QString xml = pending.reply().arguments().value(0).toString();
    QVERIFY(xml.contains(u"<interface name=\"com.quietmill42.Clipnest.Intents\">"_s));
    // Several phrases of one method share a single value, joined by "; ".
    QVERIFY(xml.contains(u"value=\"Add content to Clipnest; Save clipboard to Clipnest\""_s));
    QVERIFY(xml.contains(u"value=\"Clear system clipboard with Clipnest\""_s));
    QVERIFY(xml.contains(u"<method name=\"TransformContent\">"_s));
}

void TestIntentService::cleanupTestCase()
{
    QDBusConnection::disconnectFromBus(u"caller"_s);
    // Dropped before the database that it points to.
    m_dispatcher.reset();
    m_data.reset();
}

QTEST_GUILESS_MAIN(TestIntentService)
#include "TestIntentService.moc"
