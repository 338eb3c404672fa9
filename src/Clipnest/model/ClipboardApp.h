// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/AppError.h"
#include "Platform/store/ObjectId.h"

#include <QString>
#include <QUrl>

#include <optional>
#include <tl/expected.hpp>

namespace Clipnest
{

struct StoredApp;

/// The value record of one application clips were copied from. Lists and pickers know an application by its
/// name, so `id()` is the name.
struct ClipboardApp
{
    std::optional<Platform::ObjectId> objectId;
    QString name;
    QUrl bundleUrl;
    QString bundleId;

    QString id() const { return name; }

    /// Fails with AppError::parsing when the name, the location or the bundle identifier is missing.
    static tl::expected<ClipboardApp, RecordError> fromStored(const StoredApp& app);
    /// Clipnest itself: the source of content that arrives while no other application is known.
    static const ClipboardApp& ownApp();
    /// The source of a copy when the display names no application for it, neither the owner nor the window in
    /// front.
    static ClipboardApp unknownApp();

    friend bool operator==(const ClipboardApp&, const ClipboardApp&) = default;
};

size_t qHash(const ClipboardApp& app, size_t seed = 0);

/// The bundle of a URL that points at the executable inside one (".app/Contents/MacOS/..."), else the URL.
QUrl appBundleUrl(const QUrl& url);

} // namespace Clipnest
