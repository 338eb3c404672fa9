// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/exchange/ExchangeError.h"
#include "Clipnest/exchange/Importation.h"

#include <QString>

#include <tl/expected.hpp>

namespace Clipnest
{

/// Reads the program's own import/export file. Stateless; runs on its caller's thread and touches neither
/// the store nor the main thread.
class ClipnestImporter
{
public:
    /// Larger files are refused before they are read: all their clips are held in memory.
    static constexpr qint64 maximumFileSize = 256LL * 1024 * 1024;

    /// The file as it stands, identifiers included, so importing the same file again adds nothing twice.
    [[nodiscard]] tl::expected<Importation, ExchangeError> load(const QString& path) const;
};

} // namespace Clipnest
