// SPDX-License-Identifier: GPL-3.0-or-later
#include "AccessibleElement.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QMap>
#include <QMutex>

namespace
{

/// An object on the accessibility bus: its connection's name and its path, as AT-SPI marshals it, (so).
struct ObjectRef
{
    // An empty name stands for no element: `call` and `pid` test for it before they reach for the
    // bus.
    QString service;
    QDBusObjectPath path;
};

// QtDBus uses this pair of operators to marshal the type once `bus` has registered it. Both must
// go through the fields in the same order, since the message carries no field names, only the two
// values in sequence.
QDBusArgument& operator<<(QDBusArgument& argument, const ObjectRef& ref)
{
    argument.beginStructure();
    argument << ref.service << ref.path;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, ObjectRef& ref)
{
    argument.beginStructure();
    argument >> ref.service >> ref.path;
    argument.endStructure();
    return argument;
}

// One entry of the list that GetActions returns, three strings on the wire in this field order.
// `performAction` matches on the name and then refers to the entry by its place in the list.
struct ActionInfo
{
    QString name;
    QString description;
    QString keyBinding;
};

QDBusArgument& operator<<(QDBusArgument& argument, const ActionInfo& action)
{
    argument.beginStructure();
    argument << action.name << action.description << action.keyBinding;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, ActionInfo& action)
{
    argument.beginStructure();
    argument >> action.name >> action.description >> action.keyBinding;
    argument.endStructure();
    return argument;
}

} // namespace

// The macro specialises a template of Qt's, so it has to stand at global scope. That is why these
// two structs live in an unnamed namespace outside Platform.
Q_DECLARE_METATYPE(ObjectRef)
Q_DECLARE_METATYPE(ActionInfo)

namespace Platform
{

namespace
{

const QString registry = QStringLiteral("org.a11y.atspi.Registry");
const QString rootPath = QStringLiteral("/org/a11y/atspi/accessible/root");
const QString nullPath = QStringLiteral("/org/a11y/atspi/null");
const QString accessibleInterface = QStringLiteral("org.a11y.atspi.Accessible");
const QString componentInterface = QStringLiteral("org.a11y.atspi.Component");
const QString actionInterface = QStringLiteral("org.a11y.atspi.Action");
const QString valueInterface = QStringLiteral("org.a11y.atspi.Value");
const QString textInterface = QStringLiteral("org.a11y.atspi.Text");
const QString editableTextInterface = QStringLiteral("org.a11y.atspi.EditableText");
// The limit applies to each message, not to a whole operation: a method that sends several can
// block for several times this long when the other program hangs.
constexpr int timeoutMilliseconds = 2000;
constexpr int maximumElements = 9999;
// The type matters as much as the number: QtDBus derives the signature from the variant's type,
// and the coordinate argument is an unsigned integer on the wire.
constexpr uint screenCoordinates = 0;

// AT-SPI's state numbers.
constexpr int stateEnabled = 8;
constexpr int stateFocused = 12;
constexpr int stateSelected = 23;

/// The accessibility bus, reached once through the session bus; not connected when there is no service.
QDBusConnection bus()
{
    // Guards the one-time setup below, so threads arriving during it wait for its outcome. Callers
    // get a copy of the connection handle and send their messages outside the lock.
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    static std::optional<QDBusConnection> connection;
    // The outcome is stored either way, so the address is asked for once per process, even if that
    // fails. The types are registered here because every message goes through this function first,
    // and lists of structures cannot be demarshalled before that.
    if (!connection) {
        qDBusRegisterMetaType<ObjectRef>();
        qDBusRegisterMetaType<QList<ObjectRef>>();
        qDBusRegisterMetaType<ActionInfo>();
        qDBusRegisterMetaType<QList<ActionInfo>>();
        QDBusMessage ask =
            QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                           QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
        const QDBusReply<QString> address = QDBusConnection::sessionBus().call(ask, QDBus::Block, timeoutMilliseconds);
        // A connection object made from a name that was not connected before is simply
        // disconnected. Calls on it return an error message, which the readers turn into nothing,
        // so no caller needs a special case.
        connection = address.isValid()
                         ? QDBusConnection::connectToBus(address.value(), QStringLiteral("clipnest-accessibility"))
                         : QDBusConnection(QStringLiteral("clipnest-accessibility-none"));
    }
    return *connection;
}

QDBusMessage call(const QString& service, const QString& path, const QString& interface, const QString& method,
                  const QList<QVariant>& arguments = {})
{
    // Default-constructed elements end here. The error made locally looks like a failed call, so
    // `isReply` rejects it without any bus traffic.
    if (service.isEmpty())
        return QDBusMessage::createError(QDBusError::UnknownObject, QStringLiteral("No element"));
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    return bus().call(message, QDBus::Block, timeoutMilliseconds);
}

// Errors, timeouts and replies without arguments all count as no answer. Callers rely on this
// before they take the first argument.
bool isReply(const QDBusMessage& reply)
{
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty();
}

// Reads the first argument of a reply in either form QtDBus delivers it. Simple types and string
// lists arrive as ordinary variants, while structures, maps and lists of structures arrive as a
// QDBusArgument that still has to be demarshalled. The convertibility check keeps a reply of the
// wrong type from turning into a default value that looks like an answer.
template <typename T> std::optional<T> first(const QDBusMessage& reply)
{
    if (!isReply(reply))
        return std::nullopt;
    const QVariant value = reply.arguments().constFirst();
    if (value.canConvert<QDBusArgument>())
        return qdbus_cast<T>(value.value<QDBusArgument>());
    if (value.canConvert<T>())
        return value.value<T>();
    return std::nullopt;
}

// AT-SPI says "no object" with a valid reference to a null path, not with an error. This maps that
// form to nothing, so that no element is built from it.
std::optional<ObjectRef> reference(const std::optional<ObjectRef>& ref)
{
    if (!ref || ref->service.isEmpty() || ref->path.path() == nullPath)
        return std::nullopt;
    return ref;
}

} // namespace

AccessibleElement AccessibleElement::systemWide()
{
    return AccessibleElement(registry, rootPath);
}

// Asks the registry for its children and then the bus for the process of each one, stopping at the
// first match. The cost grows with the number of running applications.
AccessibleElement AccessibleElement::application(qint64 pid)
{
    const QDBusMessage reply = call(registry, rootPath, accessibleInterface, QStringLiteral("GetChildren"));
    for (const ObjectRef& child : first<QList<ObjectRef>>(reply).value_or(QList<ObjectRef>())) {
        const AccessibleElement candidate(child.service, child.path.path());
        if (candidate.pid() == pid)
            return candidate;
    }
    return AccessibleElement(QString(), QString());
}

bool AccessibleElement::isDesktop() const
{
    return m_service == registry && m_path == rootPath;
}

qint64 AccessibleElement::pid() const
{
    // The connection check is needed because `interface()` returns a null pointer on a
    // disconnected bus. The process number comes from the bus daemon, so this works without an
    // answer from the application itself.
    if (m_service.isEmpty() || !bus().isConnected())
        return 0;
    const QDBusReply<uint> reply = bus().interface()->servicePid(m_service);
    return reply.isValid() ? qint64(reply.value()) : 0;
}

bool AccessibleElement::hasInterface(const QString& interface) const
{
    const QDBusMessage reply = call(m_service, m_path, accessibleInterface, QStringLiteral("GetInterfaces"));
    return first<QStringList>(reply).value_or(QStringList()).contains(interface);
}

// Properties.Get wraps its result in a D-Bus variant, which is removed here. A structured property
// such as Parent is still a QDBusArgument afterwards, and the caller has to cast it.
std::optional<QVariant> AccessibleElement::property(const QString& interface, const QString& name) const
{
    const QDBusMessage reply = call(m_service, m_path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                    QStringLiteral("Get"), {interface, name});
    if (!isReply(reply))
        return std::nullopt;
    return reply.arguments().constFirst().value<QDBusVariant>().variant();
}

std::optional<quint64> AccessibleElement::states() const
{
    const std::optional<QList<uint>> words =
        first<QList<uint>>(call(m_service, m_path, accessibleInterface, QStringLiteral("GetState")));
    if (!words || words->size() < 2)
        return std::nullopt;
    // The first word holds states 0 to 31, the second 32 to 63. The cast comes before the shift
    // because shifting a 32-bit value by 32 is undefined.
    return quint64(words->at(0)) | (quint64(words->at(1)) << 32);
}

std::optional<AccessibleElement> AccessibleElement::element(QPointF point) const
{
    if (isDesktop()) {
        // Applications are tried in the registry's order, and the first one that yields an element
        // ends the search.
        for (const AccessibleElement& application : attributeElements(QStringLiteral("children"))) {
            if (std::optional<AccessibleElement> found = application.element(point))
                return found;
        }
        return std::nullopt;
    }
    // The application itself has no extent: its windows do.
    QList<AccessibleElement> candidates;
    if (hasInterface(componentInterface))
        candidates.append(*this);
    else
        candidates = attributeElements(QStringLiteral("children"));
    for (const AccessibleElement& candidate : candidates) {
        // Fractions are cut off, so (100.7, 50.2) is asked as 100, 50. Contains and
        // GetAccessibleAtPoint take the same three arguments, hence one list for both.
        const QList<QVariant> at{int(point.x()), int(point.y()), screenCoordinates};
        if (!first<bool>(
                 call(candidate.m_service, candidate.m_path, componentInterface, QStringLiteral("Contains"), at))
                 .value_or(false))
            continue;
        AccessibleElement current = candidate;
        // Each answer may lie only one level further down, so the question is repeated to the
        // element just found until it names no other. The bound ends the walk when elements refer
        // to each other in a circle, which the comparison with the current element alone would not
        // notice.
        for (int depth = 0; depth < 64; ++depth) {
            const QDBusMessage reply =
                call(current.m_service, current.m_path, componentInterface, QStringLiteral("GetAccessibleAtPoint"), at);
            const std::optional<ObjectRef> child = reference(first<ObjectRef>(reply));
            if (!child)
                break;
            const AccessibleElement next(child->service, child->path.path());
            if (next == current)
                break;
            current = next;
        }
        // When the first question already gives no child, this is the candidate itself, for
        // example a window with nothing under the point.
        return current;
    }
    return std::nullopt;
}

std::optional<AccessibleElement> AccessibleElement::parent() const
{
    const std::optional<QVariant> value = property(accessibleInterface, QStringLiteral("Parent"));
    if (!value || !value->canConvert<QDBusArgument>())
        return std::nullopt;
    const std::optional<ObjectRef> ref = reference(qdbus_cast<ObjectRef>(value->value<QDBusArgument>()));
    if (!ref)
        return std::nullopt;
    return AccessibleElement(ref->service, ref->path.path());
}

// Names are compared exactly, case included. Nothing is cached: each read sends at least one
// message, and "value" and "frame" send two.
std::optional<QVariant> AccessibleElement::attribute(const QString& name) const
{
    if (name == u"parent") {
        const std::optional<AccessibleElement> element = parent();
        return element ? std::optional<QVariant>(QVariant::fromValue(*element)) : std::nullopt;
    }
    if (name == u"role")
        return first<QString>(call(m_service, m_path, accessibleInterface, QStringLiteral("GetRoleName")));
    if (name == u"title")
        return property(accessibleInterface, QStringLiteral("Name"));
    if (name == u"description")
        return property(accessibleInterface, QStringLiteral("Description"));
    if (name == u"value") {
        // The numeric interface goes first, so an element that has it gives a number even if it
        // also offers text. Otherwise the whole text is read, where the end offset -1 means up to
        // the last character.
        if (hasInterface(valueInterface))
            return property(valueInterface, QStringLiteral("CurrentValue"));
        return first<QString>(call(m_service, m_path, textInterface, QStringLiteral("GetText"), {0, -1}));
    }
    if (name == u"focused" || name == u"enabled" || name == u"selected") {
        const std::optional<quint64> bits = states();
        if (!bits)
            return std::nullopt;
        const int state = name == u"focused" ? stateFocused : name == u"enabled" ? stateEnabled : stateSelected;
        // With state words 0x1100 and 0, bits 8 and 12 are set: "enabled" and "focused" give true,
        // and "selected", bit 23, gives false.
        return QVariant(bool((*bits >> state) & 1));
    }
    if (name == u"position") {
        const std::optional<QPointF> point = position();
        return point ? std::optional<QVariant>(QVariant::fromValue(AccessibleValue::make(*point))) : std::nullopt;
    }
    if (name == u"size") {
        const std::optional<QSizeF> extent = size();
        return extent ? std::optional<QVariant>(QVariant::fromValue(AccessibleValue::make(*extent))) : std::nullopt;
    }
    // Position and size come from two separate calls, so a window moving in between can mix old
    // and new. Position (10, 20) and size 300 by 200 give a rectangle whose right and bottom edges
    // lie at 310 and 220.
    if (name == u"frame") {
        const std::optional<QPointF> point = position();
        const std::optional<QSizeF> extent = size();
        if (!point || !extent)
            return std::nullopt;
        return QVariant::fromValue(AccessibleValue::make(QRectF(*point, *extent)));
    }
    const std::optional<QMap<QString, QString>> attributes =
        first<QMap<QString, QString>>(call(m_service, m_path, accessibleInterface, QStringLiteral("GetAttributes")));
    // Testing for the key keeps a missing attribute, which gives nothing, apart from one that is
    // present with an empty text.
    if (!attributes || !attributes->contains(name))
        return std::nullopt;
    return QVariant(attributes->value(name));
}

std::optional<bool> AccessibleElement::boolAttribute(const QString& name) const
{
    const std::optional<QVariant> value = attribute(name);
    // The type must be bool exactly. A text attribute "true" would convert, but is refused here.
    if (!value || value->metaType() != QMetaType::fromType<bool>())
        return std::nullopt;
    return value->toBool();
}

void AccessibleElement::setAttribute(const QString& name, const QVariant& value) const
{
    // As the platform's own setters, the answer is not looked at.
    if (name == u"position" && value.canConvert<AccessibleValue>()) {
        // A box of another kind reads as an empty optional, which `setPosition` ignores, so a size
        // passed under "position" changes nothing. The next branch works the same way.
        setPosition(value.value<AccessibleValue>().value<QPointF>());
    } else if (name == u"size" && value.canConvert<AccessibleValue>()) {
        setSize(value.value<AccessibleValue>().value<QSizeF>());
    } else if (name == u"focused" && value.toBool()) {
        call(m_service, m_path, componentInterface, QStringLiteral("GrabFocus"));
    } else if (name == u"value") {
        // Chooses between number and text by the same test as the read in `attribute`, so what is
        // written can be read back through the same interface. Set expects a D-Bus variant, hence
        // the extra QDBusVariant around the number.
        if (hasInterface(valueInterface))
            call(m_service, m_path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"),
                 {valueInterface, QStringLiteral("CurrentValue"), QVariant::fromValue(QDBusVariant(value.toDouble()))});
        else
            call(m_service, m_path, editableTextInterface, QStringLiteral("SetTextContents"), {value.toString()});
    }
}

void AccessibleElement::performAction(const QString& name) const
{
    const QList<ActionInfo> actions =
        first<QList<ActionInfo>>(call(m_service, m_path, actionInterface, QStringLiteral("GetActions")))
            .value_or(QList<ActionInfo>());
    const QStringList wanted =
        name == u"press" ? QStringList{QStringLiteral("press"), QStringLiteral("click"), QStringLiteral("activate")}
                         : QStringList{name};
    // The wanted names form the outer loop, so their order decides and not the element's. With
    // actions "Click" and "Press", "press" runs index 1. DoAction takes the index, so the fetched
    // list must keep its order.
    for (const QString& candidate : wanted) {
        for (qsizetype i = 0; i < actions.size(); ++i) {
            if (actions.at(i).name.compare(candidate, Qt::CaseInsensitive) == 0) {
                call(m_service, m_path, actionInterface, QStringLiteral("DoAction"), {int(i)});
                return;
            }
        }
    }
}

QList<AccessibleElement> AccessibleElement::attributeElements(const QString& name) const
{
    QList<AccessibleElement> elements;
    if (name != u"children")
        return elements;
    const QList<ObjectRef> children =
        first<QList<ObjectRef>>(call(m_service, m_path, accessibleInterface, QStringLiteral("GetChildren")))
            .value_or(QList<ObjectRef>());
    // The limit is applied before null references are dropped, so the result can be shorter than
    // the limit even when the element has more children.
    for (const ObjectRef& child : children.mid(0, maximumElements)) {
        if (reference(child))
            elements.append(AccessibleElement(child.service, child.path.path()));
    }
    return elements;
}

// Judged from the interfaces the element offers, without trying a write. Nothing means the element
// could not be asked, while false means that it answered and has no fitting interface, or that the
// name is not one of those handled here.
std::optional<bool> AccessibleElement::isAttributeSettable(const QString& name) const
{
    const QDBusMessage reply = call(m_service, m_path, accessibleInterface, QStringLiteral("GetInterfaces"));
    if (!isReply(reply))
        return std::nullopt;
    const QStringList interfaces = first<QStringList>(reply).value_or(QStringList());
    if (name == u"position" || name == u"size" || name == u"focused")
        return interfaces.contains(componentInterface);
    if (name == u"value")
        return interfaces.contains(valueInterface) || interfaces.contains(editableTextInterface);
    return false;
}

std::optional<QPointF> AccessibleElement::position() const
{
    const QDBusMessage reply =
        call(m_service, m_path, componentInterface, QStringLiteral("GetPosition"), {screenCoordinates});
    // The coordinates come back as two separate arguments, not as a structure, so `first` does not
    // fit and the count is checked before both are read. `size` does the same.
    if (!isReply(reply) || reply.arguments().size() < 2)
        return std::nullopt;
    return QPointF(reply.arguments().at(0).toInt(), reply.arguments().at(1).toInt());
}

void AccessibleElement::setPosition(std::optional<QPointF> position) const
{
    // Accepting an empty optional lets `setAttribute` pass on an unboxed value without checking
    // its kind.
    if (!position)
        return;
    call(m_service, m_path, componentInterface, QStringLiteral("SetPosition"),
         {int(position->x()), int(position->y()), screenCoordinates});
}

std::optional<QSizeF> AccessibleElement::size() const
{
    const QDBusMessage reply = call(m_service, m_path, componentInterface, QStringLiteral("GetSize"));
    if (!isReply(reply) || reply.arguments().size() < 2)
        return std::nullopt;
    return QSizeF(reply.arguments().at(0).toInt(), reply.arguments().at(1).toInt());
}

void AccessibleElement::setSize(std::optional<QSizeF> size) const
{
    if (!size)
        return;
    call(m_service, m_path, componentInterface, QStringLiteral("SetSize"), {int(size->width()), int(size->height())});
}

} // namespace Platform
