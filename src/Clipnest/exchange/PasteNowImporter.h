// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/exchange/ExchangeError.h"
#include "Clipnest/exchange/Importation.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <tl/expected.hpp>

namespace Clipnest
{

/// Reads a JSON export of the PasteNow clipboard manager: its lists become collections, its applications
/// source applications, and each entry with text, a listed application and an existing list a text or link
/// clip. Stateless; runs on its caller's thread.
class PasteNowImporter
{
public:
    /// Larger files are refused before they are read: the file is read whole, and its document held.
    static constexpr qint64 maximumFileSize = 64LL * 1024 * 1024;

    explicit PasteNowImporter(std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); });

    /// All or nothing: a file that breaks the export's form gives an error and no partial result.
    [[nodiscard]] tl::expected<Importation, ExchangeError> load(const QString& path) const;
    [[nodiscard]] tl::expected<Importation, ExchangeError> decode(QByteArrayView json) const;

private:
    std::function<QDateTime()> m_now;
};

} // namespace Clipnest
