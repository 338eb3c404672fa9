// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/exchange/ExchangeError.h"
#include "Clipnest/exchange/Importation.h"

#include <QDateTime>

#include <functional>
#include <memory>
#include <optional>
#include <tl/expected.hpp>

namespace Platform
{
class CloudMirror;
}

namespace Clipnest
{

/// Reads the clips that the store's mirror holds (every page of the query) into an `Importation`: each
/// collection id seen makes one collection, each record with an id and a date one clip, with the mirror's own
/// identifiers. Writes nothing. Runs on its caller's thread; borrows the mirror through `mirror`, which gives
/// none while sync is off.
class SyncFolderService
{
public:
    static const QString zoneName;
    static const QString recordType;

    struct Fetched
    {
        Importation importation;
        /// Set when a later page could not be read: what came before it is in `importation`.
        std::optional<ExchangeError> cutShort;
    };

    explicit SyncFolderService(
        std::function<std::shared_ptr<Platform::CloudMirror>()> mirror,
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); });

    /// Fails when there is no mirror or its first page cannot be read.
    [[nodiscard]] tl::expected<Fetched, ExchangeError> fetch() const;

private:
    std::function<std::shared_ptr<Platform::CloudMirror>()> m_mirror;
    std::function<QDateTime()> m_now;
};

} // namespace Clipnest
