// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/exchange/ExchangeError.h"
#include "Clipnest/exchange/Importation.h"

#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <tl/expected.hpp>

namespace Clipnest
{

/// Reads the history of the Paste clipboard manager from the SQLite store in a folder the user copied over:
/// its lists become collections, its applications source applications (those installed here), its clips text
/// clips. The store is copied, with its journal files, into a private temporary folder and read there through
/// a read-only, defensive connection; nothing is written to or created in the source folder. One importer per
/// load; runs on its caller's thread.
class PasteImporter
{
public:
    static const QString databaseName;
    /// A store and its journals larger than this together are refused before they are copied.
    static constexpr qint64 maximumStoreBytes = 2LL * 1024 * 1024 * 1024;
    /// A store with more rows in one of its tables, or more text in its clips, is refused as it is read: the
    /// whole history is held in memory until it is stored.
    static constexpr qint64 maximumRows = 1'000'000;
    static constexpr qint64 maximumTextBytes = 256LL * 1024 * 1024;

    struct Options
    {
        /// Where the application of a bundle identifier is installed here, if it is.
        std::function<std::optional<QUrl>(const QString& bundleId)> installedApplication;
        /// How long a lock held by the other program's writer is waited out.
        std::chrono::milliseconds lockWait = std::chrono::seconds(3);
        /// How long the whole read may take.
        std::chrono::milliseconds readDeadline = std::chrono::seconds(60);
    };

    /// Copies and opens the store of `folder`; fails when there is none, it is no SQLite database or too large
    /// (both seen before the copy), it is locked for writing beyond the wait, it cannot be copied, or the copy
    /// does not open as a database.
    [[nodiscard]] static tl::expected<PasteImporter, ExchangeError> open(const QString& folder, Options options);

    PasteImporter(PasteImporter&&) noexcept;
    PasteImporter& operator=(PasteImporter&&) noexcept;
    ~PasteImporter();

    /// New collection and clip identifiers, icons and colours every time. Any failed query ends the load, and so
    /// does a table that is a view, a virtual table or has computed columns: those run the file's own SQL.
    [[nodiscard]] tl::expected<Importation, ExchangeError> load();

    /// The clip text of a preview that holds a small JSON object: its "text", or a colour's "#RRGGBB".
    static QString normalizeText(const QString& text);

private:
    struct Impl;
    explicit PasteImporter(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

} // namespace Clipnest
