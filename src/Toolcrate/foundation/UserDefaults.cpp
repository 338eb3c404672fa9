// SPDX-License-Identifier: GPL-3.0-or-later
#include "UserDefaults.h"

#include "Platform/base/Paths.h"

#include <QDateTime>
#include <QSettings>

#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace Toolcrate
{

namespace
{

// Accepts text as well as integers, because an INI file holds numbers as plain text and QSettings
// hands them back as strings when it reads the file again.
std::optional<qint64> integerFrom(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
        return value.toLongLong();
    case QMetaType::ULongLong: {
        bool ok = false;
        const qulonglong number = value.toULongLong(&ok);
        // A number above the signed maximum would turn negative in the cast, so it counts as
        // unusable.
        if (ok && number <= qulonglong(std::numeric_limits<qint64>::max()))
            return qint64(number);
        return std::nullopt;
    }
    case QMetaType::QString: {
        bool ok = false;
        const qint64 number = value.toString().toLongLong(&ok);
        return ok ? std::optional<qint64>(number) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

} // namespace

UserDefaults::UserDefaults(QString filePath) : m_filePath(std::move(filePath)) {}

UserDefaults UserDefaults::standard()
{
    return UserDefaults(Platform::Paths::configDir() + u'/' + Platform::Paths::bundleIdentifier() + u".conf"_s);
}

std::optional<UserDefaults> UserDefaults::suite(const QString& name)
{
    // The name must stay a single file name directly in the configuration folder: a slash would
    // point into another folder, and a leading dot would make a hidden file.
    if (name.isEmpty() || name.contains(u'/') || name.startsWith(u'.'))
        return std::nullopt;
    const QString folder = Platform::Paths::configDir();
    if (folder.isEmpty())
        return std::nullopt;
    return UserDefaults(folder + u'/' + name + u".conf"_s);
}

QVariant UserDefaults::object(const QString& key) const
{
    // Each call opens its own QSettings on the path, so copies of this object hold nothing but
    // that path. A missing key gives an invalid QVariant, which `UserDefault` takes as "nothing
    // stored".
    const QSettings settings(m_filePath, QSettings::IniFormat);
    return settings.value(key);
}

void UserDefaults::set(const QString& key, const QVariant& value) const
{
    // The change is written out at the latest when this local QSettings is destroyed at the end of
    // the call.
    QSettings settings(m_filePath, QSettings::IniFormat);
    settings.setValue(key, value);
}

void UserDefaults::remove(const QString& key) const
{
    QSettings settings(m_filePath, QSettings::IniFormat);
    // QSettings also removes the keys nested below this one ("a" takes "a/b" with it), and an
    // empty key removes everything in the file.
    settings.remove(key);
}

std::optional<bool> DefaultsValue<bool>::from(const QVariant& value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    // A bool reread from the INI file arrives as the text "true" or "false". Other spellings, such
    // as "1" or "TRUE", count as unusable.
    if (value.typeId() == QMetaType::QString) {
        if (value.toString() == "true"_L1)
            return true;
        if (value.toString() == "false"_L1)
            return false;
    }
    return std::nullopt;
}

std::optional<int> DefaultsValue<int>::from(const QVariant& value)
{
    const auto number = integerFrom(value);
    // Checked before narrowing: 3,000,000,000 fits qint64 but not int, so it gives nothing rather
    // than a wrapped number.
    if (!number || *number < std::numeric_limits<int>::min() || *number > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*number);
}

std::optional<qint64> DefaultsValue<qint64>::from(const QVariant& value)
{
    return integerFrom(value);
}

std::optional<double> DefaultsValue<double>::from(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        // Integers are accepted too; beyond 2^53 they may be rounded to the nearest double.
        return value.toDouble();
    case QMetaType::QString: {
        bool ok = false;
        const double number = value.toString().toDouble(&ok);
        return ok ? std::optional<double>(number) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<QString> DefaultsValue<QString>::from(const QVariant& value)
{
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

std::optional<QByteArray> DefaultsValue<QByteArray>::from(const QVariant& value)
{
    // Requires the exact type, as QVariant would otherwise convert a plain string to bytes.
    // QSettings marks byte arrays in the INI file, so they come back as such.
    if (value.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return value.toByteArray();
}

std::optional<QDateTime> DefaultsValue<QDateTime>::from(const QVariant& value)
{
    // Text that merely looks like a date is refused, although QVariant could convert it; so is a
    // stored but invalid date.
    if (value.typeId() != QMetaType::QDateTime || !value.toDateTime().isValid())
        return std::nullopt;
    return value.toDateTime();
}

QVariant DefaultsValue<QDateTime>::to(const QDateTime& value)
{
    return value;
}

} // namespace Toolcrate
