// SPDX-License-Identifier: GPL-3.0-or-later
#include "Defaults.h"

#include "Toolcrate/foundation/Process.h"

#include <QLocale>
#include <QRegularExpression>

#include <charconv>
#include <cmath>

namespace Toolcrate
{

QStringList Defaults::arguments(const QString& verb, const QStringList& rest) const
{
    QStringList list = host.split(u' ', Qt::SkipEmptyParts);
    list << verb << domain << key << rest;
    return list;
}

QString Defaults::read() const
{
    // A failed run reads as the empty value.
    return Process::run(tool, arguments(QStringLiteral("get"), {})).value_or(QString());
}

void Defaults::write(const QString& value) const
{
    // A write the tool refuses leaves the setting as it was, which is all a caller could do about it.
    (void)Process::run(tool, arguments(QStringLiteral("set"), {value}));
}

QString Defaults::valueText(const QString& output)
{
    static const QRegularExpression typed(QStringLiteral("^(?:byte|int16|uint16|int32|uint32|int64|uint64) (.*)$"));
    const QRegularExpressionMatch match = typed.match(output);
    return match.hasMatch() ? match.captured(1) : output;
}

QString Defaults::unquoted(const QString& output)
{
    if (output.size() < 2 || output.front() != output.back() || (output.front() != u'\'' && output.front() != u'"'))
        return output;
    QString text;
    const QStringView inner = QStringView(output).mid(1, output.size() - 2);
    for (qsizetype i = 0; i < inner.size(); ++i) {
        if (inner[i] == u'\\' && i + 1 < inner.size())
            ++i;
        text += inner[i];
    }
    return text;
}

QString Defaults::quoted(const QString& value)
{
    QString text = value;
    text.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + text + u'\'';
}

bool Defaults::readBool() const
{
    const QString text = read().toLower();
    return text == u"1" || text == u"yes" || text == u"true";
}

void Defaults::writeBool(bool value) const
{
    write(value ? QStringLiteral("true") : QStringLiteral("false"));
}

float Defaults::readFloat() const
{
    const QByteArray text = valueText(read()).toLatin1();
    if (text.isEmpty() || std::isspace(static_cast<unsigned char>(text.front())))
        return 0;
    float value = 0;
    const char* end = text.constData() + text.size();
    const auto [stop, error] = std::from_chars(text.constData(), end, value);
    return error == std::errc() && stop == end ? value : 0;
}

void Defaults::writeFloat(float value) const
{
    QString text = QLocale::c().toString(value, 'g', QLocale::FloatingPointShortest);
    if (std::isfinite(value) && !text.contains(u'.') && !text.contains(u'e'))
        text += QStringLiteral(".0");
    write(text);
}

qint64 Defaults::readInt() const
{
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    const QString text = valueText(read());
    if (!integer.match(text).hasMatch())
        return 0;
    bool isNumber = false;
    const qint64 value = text.toLongLong(&isNumber);
    return isNumber ? value : 0;
}

void Defaults::writeInt(qint64 value) const
{
    write(QString::number(value));
}

QString Defaults::readString() const
{
    return unquoted(read());
}

void Defaults::writeString(const QString& value) const
{
    write(quoted(value));
}

void Defaults::deleteValue() const
{
    // The same host options as every other verb, so the value reset is the one that was written.
    (void)Process::run(tool, arguments(QStringLiteral("reset"), {}));
}

} // namespace Toolcrate
