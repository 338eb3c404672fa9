// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/store/EntityDescription.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace Clipnest
{

/// One stored source application ("CDClipboardApp"); nothing makes rows unique.
struct StoredApp
{
    static const QString entityName;

    Platform::ObjectId objectId;
    std::optional<QString> bundleId;
    std::optional<QString> name;
    std::optional<QUrl> url;

    static const Platform::EntityDescription& entity();
    static StoredApp fromObject(const Platform::ManagedObject& object);
    Platform::Values values() const;

    friend bool operator==(const StoredApp&, const StoredApp&) = default;
};

} // namespace Clipnest
