// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace Toolcrate
{

/// One value of another program's or the desktop's settings (a GSettings schema and key), read, written and
/// reset by running the desktop's settings tool, gsettings, directly with an argument vector. `host` holds
/// options placed before the verb ("--schemadir /path"), split at blanks, for every verb alike; the schema
/// and the key are always one argument each. Any failure (no tool, no such schema or key, a refused value)
/// is dropped: a read then gives the empty value and a write does nothing. Blocks until the tool ends.
struct Defaults
{
    QString host;
    QString domain;
    QString key;
    /// The tool; found on PATH when it is a bare name.
    QString tool = QStringLiteral("gsettings");

    /// True for 1, yes and true in any case.
    bool readBool() const;
    void writeBool(bool value) const;
    /// 0 when the value is no number.
    float readFloat() const;
    void writeFloat(float value) const;
    /// 0 when the value is no whole decimal number that fits 64 bits.
    qint64 readInt() const;
    void writeInt(qint64 value) const;
    /// The text of a string value, its quotes undone.
    QString readString() const;
    void writeString(const QString& value) const;
    /// Back to the schema's default.
    void deleteValue() const;

    /// The tool's printed form of a value without the type word it may carry ("int64 42" gives "42").
    static QString valueText(const QString& output);
    /// A printed string value with its quotes and escapes undone; other text as it is.
    static QString unquoted(const QString& output);
    /// The value as a quoted string the tool reads back exactly.
    static QString quoted(const QString& value);

private:
    QString read() const;
    void write(const QString& value) const;
    QStringList arguments(const QString& verb, const QStringList& rest) const;
};

} // namespace Toolcrate
