// SPDX-License-Identifier: GPL-3.0-or-later
#include "SingleInstance.h"

#include "Platform/base/Paths.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

const QString SingleInstance::serviceName = Platform::Paths::bundleIdentifier();
const QString SingleInstance::objectPath = u"/com/quietmill42/Clipnest"_s;

SingleInstance::SingleInstance(QDBusConnection bus, QObject* parent) : QObject(parent), m_bus(std::move(bus)) {}

SingleInstance::~SingleInstance()
{
    if (m_bus.isConnected())
        m_bus.unregisterObject(objectPath);
}

SingleInstance::Role SingleInstance::claim()
{
    // No session bus: nothing to share the program with, so this launch simply runs.
    if (!m_bus.isConnected())
        return Role::primary;
    m_bus.registerObject(objectPath, this, QDBusConnection::ExportScriptableSlots);
    QDBusConnectionInterface* names = m_bus.interface();
    const auto reply = names->registerService(serviceName, QDBusConnectionInterface::DontQueueService,
                                              QDBusConnectionInterface::DontAllowReplacement);
    // A bus that refuses to answer cannot say someone else runs, so this launch goes on by itself.
    if (!reply.isValid() || reply.value() == QDBusConnectionInterface::ServiceRegistered)
        return Role::primary;
    m_bus.unregisterObject(objectPath);
    QDBusMessage activate =
        QDBusMessage::createMethodCall(serviceName, objectPath, u"org.freedesktop.Application"_s, u"Activate"_s);
    activate << QVariantMap();
    // A holder that does not answer may be ending; a second poll beside it would still be worse.
    (void)m_bus.call(activate, QDBus::Block, 5000);
    return Role::secondary;
}

void SingleInstance::Activate(const QVariantMap& platformData)
{
    Q_UNUSED(platformData)
    emit activated();
}

} // namespace Clipnest
