// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace Platform
{

/// One record of the mirror: its name, its type and its typed fields (QString, QDateTime, qint64, double or
/// QByteArray values). On disk it is one JSON file
///     {"recordName": "…", "recordType": "…", "fields": {"CD_id": {"string": "…"}, "CD_createdAt": {"date": ms}}}
/// where each field is an object with one member naming its type ("string", "date" in milliseconds since
/// 1970 UTC, "int", "double", "bytes" in base64); a deleted record is kept as {"recordName": …, "deleted": true}.
/// The device that wrote a record last adds "modifiedAt" (milliseconds), by which merges pick the newer one.
struct CloudRecord
{
    QString recordName;
    QString recordType;
    QVariantMap fields;
    bool deleted = false;
    std::optional<QDateTime> modifiedAt;

    /// The field when it holds a value of type `T`.
    template <typename T> std::optional<T> field(const QString& key) const
    {
        const auto found = fields.constFind(key);
        if (found == fields.constEnd() || found->metaType() != QMetaType::fromType<T>())
            return std::nullopt;
        return found->value<T>();
    }

    /// None for a file that is not a record; fields of an unknown type or out of range are left out.
    static std::optional<CloudRecord> fromJson(const QByteArray& json);
    /// The file's text; fields of another type than the five are left out.
    QByteArray toJson() const;
};

} // namespace Platform
