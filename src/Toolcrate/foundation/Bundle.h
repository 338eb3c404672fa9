// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

namespace Toolcrate
{

/// Read-only facts about the program: its names and versions, kept in an information dictionary under the
/// keys "CFBundleDisplayName", "CFBundleName", "CFBundleShortVersionString" and "CFBundleVersion". A value that
/// is no text counts as missing. Any thread.
class Bundle
{
public:
    explicit Bundle(QVariantMap info) : m_info(std::move(info)) {}
    /// The running program's: its display name, name and version as the application object has them.
    static Bundle main();

    const QVariantMap& infoDictionary() const { return m_info; }
    /// The display name, else the name.
    std::optional<QString> appName() const;
    std::optional<QString> appVersion() const;
    std::optional<QString> buildNumber() const;

private:
    std::optional<QString> text(const QString& key) const;

    QVariantMap m_info;
};

} // namespace Toolcrate
