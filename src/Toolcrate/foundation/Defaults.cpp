// SPDX-License-Identifier: GPL-3.0-or-later
#include "Defaults.h"

#include "Toolcrate/foundation/Numbers.h"
#include "Toolcrate/foundation/Process.h"

#include <QRegularExpression>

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
    return Numbers::exactFloat(valueText(read())).value_or(0);
}

void Defaults::writeFloat(float value) const
{
    write(Numbers::roundTripText(value));
}

qint64 Defaults::readInt() const
{
    return Numbers::wholeNumber(valueText(read())).value_or(0);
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
