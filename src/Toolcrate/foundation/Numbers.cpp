// SPDX-License-Identifier: GPL-3.0-or-later
#include "Numbers.h"

#include <QLocale>
#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <limits>

namespace Toolcrate::Numbers
{

// Converts numbers to and from text, narrows them to integers by clamping, and reads values out of
// nested variant maps by a dotted path. The parsers take a text whole or give no value. The path
// walk uses the whole-number parser to tell list positions from map keys.
QString formattedText(qint64 value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value);
}

QString formattedText(double value)
{
    const float narrowed = static_cast<float>(value);
    if (!std::isfinite(narrowed))
        return QLocale::c().toString(narrowed);
    QString text = QString::number(static_cast<double>(narrowed), 'f', 2);
    // The point is tested on each round, so trimming stops once it is gone: "100.00" ends as
    // "100", not "1".
    while (text.contains(u'.') && (text.endsWith(u'0') || text.endsWith(u'.')))
        text.chop(1);
    // A small negative such as -0.001 rounds to "-0.00" and is trimmed to "-0".
    return text == u"-0" ? QStringLiteral("0") : text;
}

qint64 intValue(double value)
{
    if (std::isnan(value))
        return 0;
    // The largest qint64, 2^63 - 1, has no exact double, so the test is against 2^63 with >=. The
    // lower bound -2^63 is exact and may be cast, hence the plain < there.
    constexpr double limit = 9223372036854775808.0; // 2^63
    if (value >= limit)
        return std::numeric_limits<qint64>::max();
    if (value < -limit)
        return std::numeric_limits<qint64>::min();
    // The cast drops the fraction towards zero: -1.9 gives -1.
    return static_cast<qint64>(value);
}

qint32 int32Value(qint64 value)
{
    // Clamped while still 64 bits wide, so 3000000000 gives 2147483647 and does not wrap to a
    // negative number.
    return static_cast<qint32>(
        std::clamp<qint64>(value, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

std::optional<qint64> wholeNumber(QStringView text)
{
    // The pattern checks the form and toLongLong the range: 9223372036854775808 passes here and is
    // refused below.
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    if (!integer.match(text).hasMatch())
        return std::nullopt;
    bool isNumber = false;
    const qint64 value = text.toLongLong(&isNumber);
    return isNumber ? std::optional<qint64>(value) : std::nullopt;
}

namespace
{

template <typename T> std::optional<T> exactNumber(QStringView text)
{
    const QByteArray bytes = text.toLatin1();
    T value = 0;
    const char* end = bytes.constData() + bytes.size();
    const auto [stop, error] = std::from_chars(bytes.constData(), end, value);
    // Parsing must reach the end, so "1.5x" gives no value; neither does "+1", as from_chars takes
    // no plus sign.
    if (bytes.isEmpty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

template <typename T> QString roundTrip(T value)
{
    QString text = QLocale::c().toString(value, 'g', QLocale::FloatingPointShortest);
    // Keeps a whole value recognisable as floating point: 5 becomes "5.0", while "1e+20", "inf"
    // and "nan" stay as they are.
    if (std::isfinite(value) && !text.contains(u'.') && !text.contains(u'e'))
        text += QStringLiteral(".0");
    return text;
}

} // namespace

std::optional<double> exactDouble(QStringView text)
{
    return exactNumber<double>(text);
}

std::optional<float> exactFloat(QStringView text)
{
    return exactNumber<float>(text);
}

QString roundTripText(double value)
{
    return roundTrip(value);
}

QString roundTripText(float value)
{
    return roundTrip(value);
}

std::optional<QVariant> valueAtPath(const QVariantMap& dictionary, const QString& path)
{
    std::optional<QVariant> current = QVariant(dictionary);
    // Empty pieces are skipped, so "a..b" equals "a.b" and an empty path returns the whole
    // dictionary.
    for (const QString& piece : path.split(u'.', Qt::SkipEmptyParts)) {
        const std::optional<qint64> index = wholeNumber(piece);
        // Digits count as a position only when the current value is a list; in a map, "1" is
        // looked up as a key.
        if (current && current->metaType() == QMetaType::fromType<QVariantList>() && index) {
            const QVariantList list = current->toList();
            current = *index >= 0 && *index < list.size() ? std::optional<QVariant>(list.at(*index)) : std::nullopt;
        } else if (!current) {
            // Once a piece has found nothing, the rest are passed over; this test must precede the
            // next branch, which dereferences current.
            continue;
        } else if (current->metaType() == QMetaType::fromType<QVariantMap>()) {
            const QVariantMap map = current->toMap();
            const auto found = map.constFind(piece);
            current = found == map.cend() ? std::nullopt : std::optional<QVariant>(*found);
        }
    }
    return current;
}

} // namespace Toolcrate::Numbers
