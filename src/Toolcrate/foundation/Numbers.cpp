// SPDX-License-Identifier: GPL-3.0-or-later
#include "Numbers.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace Toolcrate::Numbers
{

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
    while (text.contains(u'.') && (text.endsWith(u'0') || text.endsWith(u'.')))
        text.chop(1);
    return text == u"-0" ? QStringLiteral("0") : text;
}

qint64 intValue(double value)
{
    if (std::isnan(value))
        return 0;
    constexpr double limit = 9223372036854775808.0; // 2^63
    if (value >= limit)
        return std::numeric_limits<qint64>::max();
    if (value < -limit)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(value);
}

qint32 int32Value(qint64 value)
{
    return static_cast<qint32>(
        std::clamp<qint64>(value, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

std::optional<QVariant> valueAtPath(const QVariantMap& dictionary, const QString& path)
{
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    std::optional<QVariant> current = QVariant(dictionary);
    for (const QString& piece : path.split(u'.', Qt::SkipEmptyParts)) {
        if (current && current->metaType() == QMetaType::fromType<QVariantList>() && integer.match(piece).hasMatch()) {
            bool isNumber = false;
            const qlonglong index = piece.toLongLong(&isNumber);
            const QVariantList list = current->toList();
            current =
                isNumber && index >= 0 && index < list.size() ? std::optional<QVariant>(list.at(index)) : std::nullopt;
        } else if (!current) {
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
