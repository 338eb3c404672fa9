// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Toolcrate/foundation/UserDefaults.h"

#include <QString>

#include <memory>
#include <optional>

namespace Snugstore
{
class Storage;
}

namespace Toolcrate
{

/// An application group: what the program shares with its helpers (the command line, the session-bus
/// service) under one identifier such as "group.com.quietmill42.Clipnest". A plain value.
class AppGroup
{
public:
    explicit AppGroup(QString identifier) : m_identifier(std::move(identifier)) {}
    /// The identifier "<teamId>.group.<name>".
    static AppGroup fromTeam(const QString& teamId, const QString& name);

    const QString& identifier() const { return m_identifier; }

    /// The group's shared folder, "<identifier>" beside the program's own data folder (made 0700 on first
    /// use); none when it cannot be made.
    std::optional<QString> containerURL() const;
    /// The group's defaults suite, a second settings file named after the identifier; none when the suite
    /// cannot be opened.
    std::optional<UserDefaults> userDefaults() const;
    /// A disk object store for `folder` inside the shared folder (in the data folder when there is none);
    /// null when the store cannot be made.
    std::unique_ptr<Snugstore::Storage> storage(const QString& folder) const;

private:
    QString m_identifier;
};

} // namespace Toolcrate
