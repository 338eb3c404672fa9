// SPDX-License-Identifier: GPL-3.0-or-later
#include "CloudRecord.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace Platform
{

namespace
{

// Beyond about 3,000 years either way a date is damage, not a clip's.
constexpr double maximumDateMSecs = 1e14;

// The member's key names the type, and the JSON value must match it: {"int": "5"} gives nothing,
// because a string is not read as a number. No member, or more than one, is refused too.
std::optional<QVariant> fieldValue(const QJsonObject& field)
{
    if (field.size() != 1)
        return std::nullopt;
    const QString type = field.begin().key();
    const QJsonValue value = field.begin().value();
    if (type == "string"_L1 && value.isString())
        return QVariant(value.toString());
    if (type == "date"_L1 && value.isDouble() && std::fabs(value.toDouble()) <= maximumDateMSecs)
        return QVariant(QDateTime::fromMSecsSinceEpoch(std::llround(value.toDouble()), Qt::UTC));
    // 9e15 lies just under 2^53 (about 9.007e15), so a whole number in this range is held exactly
    // by the double it passes through. A fraction is cut off: 2.7 becomes 2.
    if (type == "int"_L1 && value.isDouble() && std::fabs(value.toDouble()) <= 9e15)
        return QVariant(static_cast<qint64>(value.toDouble()));
    if (type == "double"_L1 && value.isDouble())
        return QVariant(value.toDouble());
    if (type == "bytes"_L1 && value.isString()) {
        // Strict decoding: a damaged text yields no field at all instead of a shortened or altered
        // byte array.
        auto bytes =
            QByteArray::fromBase64Encoding(value.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (bytes)
            return QVariant(*bytes);
    }
    return std::nullopt;
}

// Switches on the exact type of the variant, so a 32-bit int or a bool gives none. `fieldOf` in
// the sync widens both to qint64 for this reason.
std::optional<QJsonObject> fieldJson(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::QString:
        return QJsonObject{{u"string"_s, value.toString()}};
    case QMetaType::QDateTime:
        return QJsonObject{{u"date"_s, static_cast<double>(value.toDateTime().toMSecsSinceEpoch())}};
    case QMetaType::LongLong:
        return QJsonObject{{u"int"_s, static_cast<double>(value.toLongLong())}};
    case QMetaType::Double:
        return QJsonObject{{u"double"_s, value.toDouble()}};
    case QMetaType::QByteArray:
        return QJsonObject{{u"bytes"_s, QString::fromLatin1(value.toByteArray().toBase64())}};
    default:
        return std::nullopt;
    }
}

} // namespace

QByteArray CloudRecord::toJson() const
{
    QJsonObject object{{u"recordName"_s, recordName}};
    if (!recordType.isEmpty())
        object.insert(u"recordType"_s, recordType);
    if (modifiedAt)
        object.insert(u"modifiedAt"_s, static_cast<double>(modifiedAt->toMSecsSinceEpoch()));
    if (deleted) {
        object.insert(u"deleted"_s, true);
    } else {
        QJsonObject json;
        for (auto it = fields.begin(); it != fields.end(); ++it)
            if (const auto value = fieldJson(it.value()))
                json.insert(it.key(), *value);
        object.insert(u"fields"_s, json);
    }
    // QJsonObject keeps its keys sorted, so equal records give equal bytes; the hashes the sync
    // compares rest on that.
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<CloudRecord> CloudRecord::fromJson(const QByteArray& json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    CloudRecord record;
    record.recordName = object.value("recordName"_L1).toString();
    if (record.recordName.isEmpty())
        return std::nullopt;
    record.deleted = object.value("deleted"_L1).toBool();
    // A time out of range leaves `modifiedAt` unset but keeps the record; the sync then counts its
    // time as 0.
    if (const QJsonValue modified = object.value("modifiedAt"_L1);
        modified.isDouble() && std::fabs(modified.toDouble()) <= maximumDateMSecs)
        record.modifiedAt = QDateTime::fromMSecsSinceEpoch(std::llround(modified.toDouble()), Qt::UTC);
    // A tombstone returns before its type is read, so `recordType` is empty here even if the file
    // has one.
    if (record.deleted)
        return record;
    record.recordType = object.value("recordType"_L1).toString();
    const QJsonObject fields = object.value("fields"_L1).toObject();
    // A member that is not an object turns into an empty one, which `fieldValue` refuses, so one
    // bad field does not cost the record.
    for (auto it = fields.begin(); it != fields.end(); ++it)
        if (const auto value = fieldValue(it.value().toObject()))
            record.fields.insert(it.key(), *value);
    return record;
}

} // namespace Platform
