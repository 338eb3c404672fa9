// SPDX-License-Identifier: GPL-3.0-or-later
#include "IntentService.h"

#include "Clipnest/exchange/intents/IntentDispatcher.h"
#include "Clipnest/exchange/intents/ShortcutsProvider.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusReply>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

namespace
{

// Publishes the intents as a virtual object on the session bus and answers each call from a small
// thread pool. A message is matched by path, interface and method on the thread that delivers it;
// the sender check, the signature check and the dispatcher's work then happen on a pool thread,
// which sends the one reply. The pool threads share the cache of checked senders under a mutex.
// The destructor waits for the pool, because its tasks use this object and the borrowed
// dispatcher.
constexpr int callThreads = 4;
constexpr int uidLookupTimeoutMs = 2000;
constexpr qsizetype checkedSenderLimit = 256;

QString errorName(IntentError::Kind kind)
{
    // The kind survives only as the bus error name, which lets a client tell the cases apart
    // without reading the message.
    switch (kind) {
    case IntentError::Kind::unknownMethod:
        return QDBusError::errorString(QDBusError::UnknownMethod);
    case IntentError::Kind::invalidArguments:
        return QDBusError::errorString(QDBusError::InvalidArgs);
    case IntentError::Kind::notFound:
        return u"com.quietmill42.Clipnest.Error.NotFound"_s;
    case IntentError::Kind::failed:
        break;
    }
    return QDBusError::errorString(QDBusError::Failed);
}

/// The description of a method: its phrases, or for the two lists what they hold.
QString description(const QString& method)
{
    if (const AppShortcut* shortcut = ShortcutsProvider::shortcut(method))
        return shortcut->phrases.join(u"; "_s);
    if (method == u"Collections")
        return u"The collections, newest first, as id and name"_s;
    // Also reached by any other method without a shortcut, so a new one needs a shortcut or a case
    // of its own above.
    return u"The transforms, in list order, as id and name"_s;
}

} // namespace

IntentService::IntentService(const IntentDispatcher& dispatcher, uid_t allowedUid, QObject* parent)
    : QDBusVirtualObject(parent), m_dispatcher(dispatcher), m_allowedUid(allowedUid)
{
    // Qt D-Bus can't marshal a nested string list until its type is registered; Collections and
    // Transforms answer with one.
    qDBusRegisterMetaType<QList<QStringList>>();
}

IntentService::~IntentService()
{
    // Unregistering comes before the wait, so that no new calls are taken on while the running
    // ones finish.
    if (m_bus.isConnected())
        m_bus.unregisterObject(IntentInterface::objectPath());
    if (m_pool)
        m_pool->waitForDone();
}

bool IntentService::registerOn(QDBusConnection bus)
{
    if (!bus.isConnected() || !bus.registerVirtualObject(IntentInterface::objectPath(), this))
        return false;
    // Kept only after success, so the destructor leaves the path alone when registration failed.
    m_bus = std::move(bus);
    return true;
}

QString IntentService::introspectionXml()
{
    QString xml = u"  <interface name=\"%1\">\n"_s.arg(IntentInterface::interfaceName());
    for (const QString& method : IntentInterface::methods()) {
        xml += u"    <method name=\"%1\">\n"_s.arg(method);
        // Escaped because the phrases stand inside a quoted XML attribute, where a quote or an
        // ampersand would break the document.
        xml += u"      <annotation name=\"org.freedesktop.DBus.Description\" value=\"%1\"/>\n"_s.arg(
            description(method).toHtmlEscaped());
        if (IntentInterface::takesParameters(method))
            xml += u"      <arg name=\"parameters\" type=\"a{sv}\" direction=\"in\"/>\n"_s;
        if (const QString type = IntentInterface::resultType(method); !type.isEmpty())
            xml += u"      <arg name=\"result\" type=\"%1\" direction=\"out\"/>\n"_s.arg(type);
        xml += u"    </method>\n"_s;
    }
    xml += u"  </interface>\n"_s;
    return xml;
}

QString IntentService::introspect(const QString& path) const
{
    return path == IntentInterface::objectPath() ? introspectionXml() : QString();
}

bool IntentService::handleMessage(const QDBusMessage& message, const QDBusConnection& connection)
{
    if (message.type() != QDBusMessage::MethodCallMessage || message.path() != IntentInterface::objectPath())
        return false;
    if (!message.interface().isEmpty() && message.interface() != IntentInterface::interfaceName())
        return false; // introspection and the unknown interfaces are Qt's to answer
    const QString method = message.member();
    if (!IntentInterface::methods().contains(method)) {
        if (message.interface().isEmpty())
            return false; // perhaps introspection, asked without naming its interface
        connection.send(message.createErrorReply(QDBusError::UnknownMethod, u"No method “%1”"_s.arg(method)));
        return true;
    }
    // Tells Qt not to reply by itself when this handler returns; the pool task owes the caller the
    // reply from here on.
    message.setDelayedReply(true);
    std::call_once(m_poolMade, [this] {
        m_pool = std::make_unique<QThreadPool>();
        m_pool->setMaxThreadCount(callThreads);
    });
    // Message, method and connection are captured by value, since the references end with this
    // handler while the task may still be queued.
    m_pool->start([this, message, method, bus = connection]() mutable {
        // Each early return inside yields a message, so the single send below covers refusals and
        // results alike.
        const auto reply = [&]() -> QDBusMessage {
            if (!isAllowed(message, bus))
                return message.createErrorReply(QDBusError::AccessDenied,
                                                u"Only the user Clipnest runs for may call it"_s);
            const bool takesParameters = IntentInterface::takesParameters(method);
            // Must precede reading the arguments: a matching signature guarantees that the first
            // one exists and is a map.
            if (message.signature() != (takesParameters ? u"a{sv}"_s : QString()))
                return message.createErrorReply(
                    QDBusError::InvalidArgs, takesParameters ? u"%1 takes one map of named values (a{sv})"_s.arg(method)
                                                             : u"%1 takes no arguments"_s.arg(method));
            const QVariantMap parameters =
                takesParameters ? qdbus_cast<QVariantMap>(message.arguments().constFirst()) : QVariantMap();
            const auto result = m_dispatcher.call(method, parameters);
            if (!result)
                return message.createErrorReply(errorName(result.error().kind), result.error().message);
            QDBusMessage answer = message.createReply();
            // Methods without a result send an empty reply, as their introspection declares no
            // output.
            if (result->isValid())
                answer << *result;
            return answer;
        }();
        bus.send(reply);
    });
    return true;
}

bool IntentService::isAllowed(const QDBusMessage& message, const QDBusConnection& connection)
{
    const QString sender = message.service();
    {
        // Held only for the lookup, not during the bus call below, so a slow answer doesn't hold
        // up callers already known. Two threads may ask about the same sender at once; both then
        // store their answer under one key.
        std::lock_guard lock(m_mutex);
        if (const auto found = m_checkedSenders.constFind(sender); found != m_checkedSenders.cend())
            return *found;
    }
    QDBusMessage lookup = QDBusMessage::createMethodCall(u"org.freedesktop.DBus"_s, u"/org/freedesktop/DBus"_s,
                                                         u"org.freedesktop.DBus"_s, u"GetConnectionUnixUser"_s);
    lookup << sender;
    const QDBusReply<uint> uid = connection.call(lookup, QDBus::Block, uidLookupTimeoutMs);
    // A bus that cannot say who calls gets no answer either.
    if (!uid.isValid())
        return false;
    const bool allowed = uid.value() == m_allowedUid;
    std::lock_guard lock(m_mutex);
    // Emptied as a whole at 256 entries, refusals included; a sender that was dropped costs just
    // one more lookup.
    if (m_checkedSenders.size() >= checkedSenderLimit)
        m_checkedSenders.clear();
    m_checkedSenders.insert(sender, allowed);
    return allowed;
}

} // namespace Clipnest
