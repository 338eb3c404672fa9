// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <cstdint>
#include <optional>

/// Number texts and conversions, and dotted-path lookups in nested values (decimal arithmetic: Decimal.h).
/// Pure; any thread.
namespace Toolcrate::Numbers
{

/// The integer in the user's number format, without group separators.
QString formattedText(qint64 value);
/// The value as a 32-bit float, then with at most two fraction digits, "." as separator, no trailing zeros.
QString formattedText(double value);
/// The whole part toward zero, clamped to 64 bits; 0 for not-a-number.
qint64 intValue(double value);
/// Clamped to the 32-bit range.
qint32 int32Value(qint64 value);

/// An optional sign and decimal digits only, within 64 bits; anything else is no number.
std::optional<qint64> wholeNumber(QStringView text);
/// The whole text read as a number, locale-independent: no leading blank, nothing after it.
std::optional<double> exactDouble(QStringView text);
std::optional<float> exactFloat(QStringView text);
/// The shortest decimal that reads back as the same value, whole values with ".0" ("1.5", "1.0", "1e+16").
QString roundTripText(double value);
QString roundTripText(float value);

/// The value along the dotted path: empty pieces are skipped; a numeric piece indexes an array (nothing when
/// out of range), any piece names a member of a map, and a piece that meets a leaf or an array it cannot index
/// is passed over. Nothing when the value at the end is not a T.
std::optional<QVariant> valueAtPath(const QVariantMap& dictionary, const QString& path);
template <typename T> std::optional<T> valueAtPath(const QVariantMap& dictionary, const QString& path)
{
    const std::optional<QVariant> value = valueAtPath(dictionary, path);
    if (!value || value->metaType() != QMetaType::fromType<T>())
        return std::nullopt;
    return value->template value<T>();
}

} // namespace Toolcrate::Numbers
