// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/exchange/ExchangeError.h"
#include "Clipnest/exchange/Importation.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>

#include <tl/expected.hpp>

/// The import/export file: one sideWindowController JSON object {"apps", "folders", "items"}; dates are seconds since
/// 2001-01-01 UTC, identifiers upper-case UUID texts, kinds their stored names.
namespace Clipnest::ImportationJson
{

QByteArray encode(const Importation& importation);

/// Writes the file piece by piece into `out`, which the caller may empty between pieces (to stream a large
/// export): `begin`, then each clip with `item`, then `end`.
class Encoder
{
public:
    /// A clip as the file writes it: texts in valid UTF-8, identifiers as upper-case UUID texts, locations
    /// encoded; for writers that have them so (from the store) and need no Importation::Item.
    struct EncodedItem
    {
        QByteArrayView id;
        QByteArrayView string;
        qint64 createdAtMSecs = 0;
        QByteArrayView appBundleId;
        QByteArrayView appName;
        QByteArrayView appBundleUrl;
        QByteArrayView itemType;
        QByteArrayView pbType;
        QByteArrayView collectionId;
        std::optional<QByteArrayView> name = {};
        std::optional<QByteArrayView> contentLinkTitle = {};
        std::optional<QByteArrayView> contentLinkUrl = {};
    };

    explicit Encoder(QByteArray& out);
    void begin(const std::vector<Importation::App>& apps, const std::vector<Importation::Folder>& folders);
    void item(const Importation::Item& item);
    void item(const EncodedItem& item);
    void end();

private:
    QByteArray& m_out;
    size_t m_items = 0;
};

/// All or nothing: a document that breaks any rule of the format gives an error and no partial result.
/// Keys it does not know are skipped at any level.
[[nodiscard]] tl::expected<Importation, ExchangeError> decode(QByteArrayView json);
/// The same, read from `device` piece by piece; more than `maximumSize` bytes fail with `tooLarge`, a failed
/// read with `unreadable` (both without a message: the caller knows what it was reading).
[[nodiscard]] tl::expected<Importation, ExchangeError> decode(QIODevice& device, qint64 maximumSize);

/// Seconds since 2001-01-01 UTC, the file's time scale.
double referenceSeconds(const QDateTime& date);
/// The instant `seconds` after 2001-01-01 UTC, to the millisecond; none beyond a few thousand years either way.
std::optional<QDateTime> dateFromReferenceSeconds(double seconds);

/// "8-4-4-4-12" hexadecimal digits in either case, and nothing else.
std::optional<QUuid> canonicalUuid(QStringView text);

} // namespace Clipnest::ImportationJson
