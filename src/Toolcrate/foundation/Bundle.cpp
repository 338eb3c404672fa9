// SPDX-License-Identifier: GPL-3.0-or-later
#include "Bundle.h"

#include <QCoreApplication>

namespace Toolcrate
{

Bundle Bundle::main()
{
    QVariantMap info;
    const auto insert = [&info](const QString& key, const QString& value) {
        if (!value.isEmpty())
            info.insert(key, value);
    };
    insert(QStringLiteral("CFBundleName"), QCoreApplication::applicationName());
    insert(QStringLiteral("CFBundleShortVersionString"), QCoreApplication::applicationVersion());
    // The display name is a property of the GUI application; a core application has none. The launch sets the
    // build number as a property of its own.
    if (auto* application = QCoreApplication::instance()) {
        insert(QStringLiteral("CFBundleDisplayName"), application->property("applicationDisplayName").toString());
        insert(QStringLiteral("CFBundleVersion"), application->property("applicationBuildNumber").toString());
    }
    return Bundle(std::move(info));
}

std::optional<QString> Bundle::text(const QString& key) const
{
    const QVariant value = m_info.value(key);
    if (value.metaType() != QMetaType::fromType<QString>())
        return std::nullopt;
    return value.toString();
}

std::optional<QString> Bundle::appName() const
{
    if (auto name = text(QStringLiteral("CFBundleDisplayName")))
        return name;
    return text(QStringLiteral("CFBundleName"));
}

std::optional<QString> Bundle::appVersion() const
{
    return text(QStringLiteral("CFBundleShortVersionString"));
}

std::optional<QString> Bundle::buildNumber() const
{
    return text(QStringLiteral("CFBundleVersion"));
}

} // namespace Toolcrate
